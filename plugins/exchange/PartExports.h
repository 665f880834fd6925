#pragma once
// The exports of the parts and stock lists: the four files for other cutting
// programs, the parts and stock DBF tables and the stock statistics. Each
// writer takes the list as the dialog selected it and writes one file;
// errors are thrown (DbError, dbf::DbfError).

#include "ExchangeData.h"

#include <QByteArray>
#include <QString>

namespace sarnelo::exchange {

// The parts formats in the order of the dialog's radio group.
enum class PartFormat { Cutting194 = 0, Cutting200 = 1, Astra = 2, BestCut = 3, Reidet = 4 };

// The note choices of the group "Примечание".
enum class NoteChoice { OrderAndNumber = 0, KindName = 1, NoteAndOrder = 2 };

// The format's caption in the dialog, its default file name and the note
// choice selecting it sets (Reidet keeps the current choice).
QString formatCaption(PartFormat f);
QString formatFileName(PartFormat f);
NoteChoice formatNoteChoice(PartFormat f, NoteChoice current);

// "Экспорт данных в  формат " + caption + " завершен. Создан файл экспорта  " + path.
QString partExportMessage(PartFormat f, const QString& path);

// The file contents; PARTS is walked from its first row. A value the format
// cannot hold refuses the export with a DbError naming the part (its number
// and order), before anything is written: in Cutting 1.94 a size longer than
// its 8 columns or a count above 999 (its column holds the count and "02"),
// in Cutting 2.00 a count or a stock sheet number beyond a 16-bit integer.
QByteArray cutting194(RecordSet& parts, NoteChoice note);
QByteArray cutting200(RecordSet& parts, RecordSet& stock, NoteChoice note);
QByteArray astra(const Database& db);
QByteArray bestCut(const Database& db, RecordSet& parts, const QString& currentOrder);

// Writes the format's file at PATH (the DBF ones through their template).
void writePartExport(PartFormat f, const Database& db, RecordSet& parts, RecordSet& stock, NoteChoice note,
                     const QString& currentOrder, const QString& templateFolder, const QString& path);

// The stock sheets (Reilst layout); the note carries the storage cell and/or
// the stock row's note as ticked.
void writeStockSheets(RecordSet& stock, bool cellInNote, bool primInNote, const QString& templateFolder,
                      const QString& path);
// The stock statistics (Raseist layout): one row per material kind with stock.
// Returns the number of rows.
int writeStockStatistics(const Database& db, const ListFilters& f, const QString& templateFolder,
                         const QString& path);

QString stockSheetsMessage(const QString& path);
QString statisticsMessage(const QString& path);

} // namespace sarnelo::exchange
