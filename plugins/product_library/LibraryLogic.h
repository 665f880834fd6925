#pragma once
// The library of typical products without its windows: the group tree
// (RGIZD), the products (RIZD) and their parts (RIZDS), the library's own
// material kinds (RGRPI) that follow the parts, the replacement of a
// material, the loading of a product's parts from the design program's
// exchange table, and the two roads between the library and the orders:
// products with quantities into the parts lists, and a set of parts of the
// lists into a new product. The plug-in's windows, the command line and the
// tests share it.

#include "common/Database.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace sarnelo {

class ProgressSink;

namespace library {

// ------------------------------------------------------------ groups

inline const char* const kRootGroupName = "Общие группы";

struct GroupNode {
    int key = 0;            // NBGIZD
    QString name;           // GIZDNAME
    bool hasChildren = false;
};

// The root: the first group without a parent (by key). A library without
// one gets "Общие группы", so that groups and products have a place.
GroupNode rootGroup(const Database& db);
// The children of a group by name, each knowing whether it has children:
// the tree reads them anew at every expansion.
QVector<GroupNode> childGroups(const Database& db, int parent);
// Appends a group without a name under the parent; returns its key. The
// name is stored later, and a cancelled editor leaves the row nameless.
int addGroup(const Database& db, int parent);
void renameGroup(const Database& db, int key, const QString& name);

inline const char* const kGroupHasProducts = "Невозможно удалить каталог есть изделия !!!";
inline const char* const kGroupHasChildren = "Невозможно удалить каталог есть вложенные каталоги !!!";
inline const char* const kGroupIsRoot = "Невозможно удалить каталог Общие группы !!!";
QString groupDeleteQuestion(const QString& name);
// The refusals in their order (products shown, subgroups, the root), then
// the question; true when the group was deleted.
bool deleteGroup(const Database& db, int key, int rootKey);

// ------------------------------------------------------------ products

// The products a group shows: every product for the root, else the group's.
RecordSet productsOfGroup(const Database& db, int group, int rootKey);

struct ProductDraft {
    QString article;
    QString name;
    int group = 0;
};
// Writes article, name and group (a new product with KOL 0 when key is 0);
// returns the key.
int saveProduct(const Database& db, int key, const ProductDraft& draft);
QString productDeleteQuestion(const QString& name, const QString& article);
// Asks; on "Да" deletes the parts, the product, and revises the kinds.
bool deleteProduct(const Database& db, int key);
// The quantity to pass into the orders.
void setQuantity(const Database& db, int key, double kol);
// Marks (Ch) of the given products or parts: set, clear or toggle.
enum class Mark { Set, Clear, Toggle };
void markProducts(const Database& db, const QVector<int>& keys, Mark mark);
void markParts(const Database& db, const QVector<int>& keys, Mark mark);

// ------------------------------------------------------------ parts

inline constexpr int kSideCount = 4;

// A part of a product: the RIZDS columns.
struct LibraryPart {
    int custId = 0;               // 0 along the grain, 1 across, 2 does not matter
    double np = 1;
    double g1 = 0, g2 = 0, gp1 = 0, gp2 = 0, gpk1 = 0, gpk2 = 0, gd1 = 0, gd2 = 0;
    QString tmat, mat;
    double g3 = 0;
    int cnt = 1;
    QString prim;
    std::array<QString, kSideCount> grooveA, grooveF, edgeName;   // PA*, PF*, KN*
    std::array<double, kSideCount> edge{};                        // K*
    QString utk = QStringLiteral("0000000");
    QString kodak;
};

LibraryPart readLibraryPart(const RecordSet& row);
RecordSet partsOfProduct(const Database& db, int product);
// Writes the part (appended to the product when key is 0) and keeps the
// library's kinds and the edge names: a new part registers its kind; a part
// whose kind changed registers the new one and tests the old one. Returns
// the key. One transaction.
int saveLibraryPart(const Database& db, int key, int product, const LibraryPart& part);
// Deletes the part and tests its kind for being out of use.
void deleteLibraryPart(const Database& db, int key);

// "вдоль" / "против" / "=" as the parts grid and the orders show them.
QString orientationLetter(int custId);

// ------------------------------------------------------------ kinds

// Marks the library kind as in use, appending it when unknown.
void registerLibraryKind(const Database& db, const QString& tmat, const QString& mat, double g3);
// TIP 1 when the kind is marked in use and no library part has it.
void checkLibraryKindUsed(const Database& db, const QString& tmat, const QString& mat, double g3);
// Every kind no library part uses gets TIP 1; none is set back to 0.
void reviseLibraryKinds(const Database& db);
inline const char* const kReviseQuestion = "Произвести ревизию видов материалов?";

// "Заменить материалы деталей изделия".
QString replaceQuestion(const QString& name, const QString& article);
// Sets MAT in the product's parts of this type and thickness, then revises
// the kinds; returns the number of parts changed.
int replaceMaterial(const Database& db, int product, const QString& tmat, double g3, const QString& newMat);

// ------------------------------------------- library kinds directory

struct LibraryKindDraft {
    QString tmat, mat;
    QString g3Text = QStringLiteral("0");
    QString picFile;
    bool inUse = false;          // TIP 0
};
inline const char* const kKindBadParameters =
    "Запись вида материала в справочник невозможна. Неправильно введены параметры материала";
// Refuses a kind without type or material or with a thickness not above 0
// (the message, nothing written); a kind in use keeps its type, material and
// thickness. Returns the key in *savedKey.
std::optional<QString> saveLibraryKind(const Database& db, int key, const LibraryKindDraft& draft, int* savedKey);
QString libraryKindInUseRefusal(const QString& tmat, const QString& mat, double g3);
QString libraryKindDeleteQuestion(const QString& tmat, const QString& mat, double g3);
bool deleteLibraryKind(const Database& db, int key);

// ------------------------------------------- the design program's file

inline const char* const kCadFileLower = "trelmras.dbf";
inline const char* const kChooseGroupForCad = "Выберите группу для записи состава изделия из Трелм";
inline const char* const kCadNotPrepared = "Не подготовлен для раскроя файл TrelmRas.dbf";

// The parts of the exchange table at PATH as library parts (sizes without
// the edges, the settings' allowances added as the import of the main list
// adds them), read by the rules of that import: rows marked deleted left out,
// and a row that is no part (cadRowProblem: a part number that is not a
// number, a size, count or edge outside its rule) refuses the whole file:
// the message names the row and nothing is read. A file that is no whole
// exchange table (truncated, a numeric field without a number, columns
// missing) is refused the same way, with the table layer's message.
struct CadParts {
    QVector<LibraryPart> parts;
    QString error;
};
CadParts readCadParts(const Database& db, const QString& path);
// The new product and its parts in one transaction (kinds and edge names
// registered); returns the product's key.
int storeProductWithParts(const Database& db, const ProductDraft& product, const QVector<LibraryPart>& parts);

// ------------------------------------------------------------ to orders

struct PassResult {
    int products = 0;
    int parts = 0;
};
// The product's parts into the order, each count × quantity rounded (halves
// to even); the order is created or marked in use, the kinds registered in
// RGRP (with the library kind's picture when new). Part of a transaction of
// the caller.
int appendProductToOrder(const Database& db, int product, double quantity, const QString& order);
// "Передать детали по изделиям в Сарнело ": every product with a quantity,
// into the order named by its article; the quantities go back to 0. One
// transaction: a failure stores nothing.
PassResult passProductsToOrders(const Database& db, ProgressSink& progress);

// ------------------------------------------------------------ from orders

// The filter of the main window's parts list (ShowFmADDRLIB's arguments).
struct PartsFilter {
    QString order, tmat, mat, thickness;
    bool byOrder = false, byTmat = false, byMat = false, byThickness = false;
    int list = 0;
};
RecordSet selectFilteredParts(const Database& db, const PartsFilter& filter);
// The new product with every part the filter selects, in one transaction;
// returns the product's key and the number of parts in *partCount.
int productFromParts(const Database& db, const ProductDraft& product, const PartsFilter& filter, int* partCount);
QString productAddedMessage(const QString& name);

} // namespace library
} // namespace sarnelo
