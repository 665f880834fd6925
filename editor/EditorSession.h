#pragma once
// The editor's work on one variant section, without windows: the copy of the
// section into the working tables (RZLST, RZDET, RZBDET), the remnants and
// strips of a sheet, placing, turning, blanks, the overlap check, blocks, the
// undo and redo of every edit, and the save back over the section.
//
// Every edit runs in one transaction on the working tables; the state before
// it is kept so that it can be undone (and the undone state redone).

#include "EditorGeometry.h"
#include "common/Database.h"

#include <QColor>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

namespace sarnelo::editor {

inline constexpr int kStore = -1;          // NUMLST of an unplaced piece
inline constexpr int kBlockField = -999;   // NUM / NUMLST of the block field
inline constexpr int kHiddenBlock = -9999; // NUMLST of a block being changed

// The note of an unplaced piece ends with the mark " (НРД)" once: the mark
// is taken off when a variant is loaded and put back when it is saved, the
// note shortened so that the mark keeps within the column's 30 characters.
QString withoutUnplacedMark(const QString& prim);
QString withUnplacedMark(const QString& prim);

struct Sheet {
    qint64 key = 0;       // NBZLST
    int num = 0;
    QString nls;
    double g1 = 0, g2 = 0, g3 = 0;
    qint64 nblst = 0;
    bool ch = false;
};

// A working row of RZDET as the windows show it.
struct Piece {
    qint64 key = 0;       // NBZDET
    int numlst = 0;
    double numd = 0;
    double x = 0, y = 0, w = 0, h = 0;
    qint64 nbdet = 0;     // > 0 part, -1 blank, 0 remnant
    bool block = false;
    int nbbl = 0;
    QString nz, np, prim;

    bool isRemnant() const { return nbdet == 0; }
    bool isBlank() const { return nbdet == -1; }
    RectMm rect() const { return {x, y, w, h}; }
};

// The block field's state (what is being done with the block in it).
struct BlockState {
    bool fieldShown = false;   // the field is visible
    bool editing = false;      // a block is being made or changed
    bool isNew = false;        // a new block (not a changed one)
    qint64 changingKey = 0;    // the row of the block being changed
    qint64 changingNbvdet = 0;
    int number = 0;            // the number of the new block
    double kerf = 0;           // the block kerf
    qint64 finishedKey = 0;    // the block shown in the field, 0 when none
};

struct Colours {
    QColor part, remnant, block;
    QColor partText = Qt::white, remnantText = Qt::black, blockText = Qt::white;
    static QColor fromValue(int value);   // red in the low byte
};

class Session {
public:
    explicit Session(const Database& db);

    // ------------------------------------------------------------ loading
    // Copies the section named in the settings row into the working tables.
    // progress(step) is called with 1 to 5. Throws DbError on failure.
    void load(const std::function<void(int)>& progress = {});
    // The message shown when the load fails.
    static QString loadFailureMessage();

    const Database& db() const { return m_db; }
    qint64 nbvrt() const { return m_nbvrt; }
    qint64 nbvr() const { return m_nbvr; }
    QString tmat() const { return m_tmat; }
    QString mat() const { return m_mat; }
    double g3() const { return m_g3; }
    double trim() const { return m_lkr; }
    double kerf() const { return m_lrez; }
    Colours colours() const { return m_colours; }

    Direction direction() const { return m_direction; }
    void setDirection(Direction d) { m_direction = d; }
    bool min10() const { return m_min10; }
    void setMin10(bool on) { m_min10 = on; }
    bool remnantView() const { return m_remnantView; }
    void setRemnantView(bool on) { m_remnantView = on; }

    // ------------------------------------------------------------ sheets
    QVector<Sheet> sheets() const;                 // every row of RZLST in table order
    QVector<Sheet> editorSheets() const;           // CH true, block field excluded
    QVector<Sheet> freeSheets() const;             // CH false
    std::optional<Sheet> sheet(int num) const;
    // Initial panel sheets: NUM 1 and 2 when they are editor sheets (0: none).
    int initialPanelSheet(int panel) const;
    // 9 millimetres per pixel, or 1 when the first sheet is shorter than 500.
    int initialScale() const;
    // "Вы действительно хотите добавить..." answered: the free sheet joins.
    void addFreeSheet(int num);

    // ------------------------------------------------------------ pieces
    QVector<Piece> pieces(int numlst, bool withRemnants) const;
    QVector<Piece> storePieces() const;            // by G2DET desc, G1DET
    std::optional<Piece> piece(qint64 key) const;
    std::optional<Piece> blockInField() const;     // the finished block in the field

    // ------------------------------------------------------------ remnants and strips
    // Replaces the remnants of sheet NUM with those found now; kerf < 0 means
    // the variant's kerf (the block field uses the block kerf).
    int recomputeRemnants(int num, double kerf = -1);
    // Writes the panel's strips into RPRA and returns them.
    QVector<Strip> rebuildStrips(int panel, int num);

    // ------------------------------------------------------------ editing
    // The hand pointer: the remnant is at least as long and as wide as the
    // part, and a block is not dropped into the block field.
    static bool fitsRemnant(const Piece& part, const Piece& remnant);
    // The part would lie on the sheet within its trim and over no other
    // piece (remnants do not count).
    bool canPlace(qint64 key, int num, double x, double y) const;
    // Places the part; false (nothing changed) when canPlace says no.
    bool place(qint64 key, int num, double x, double y);
    void sendToStore(qint64 key);
    // Turns a part of the store; false for a part lying elsewhere.
    bool turn(qint64 key);
    qint64 addBlank(double width, double height);
    // "Удалить": blanks only, after the question. True when deleted.
    bool deletePiece(qint64 key);
    // "Проверка наложения": returns the number of pieces sent to the store.
    int overlapCheck(const std::function<void(int, int)>& progress = {});

    // ------------------------------------------------------------ blocks
    const BlockState& blockState() const { return m_block; }
    void showBlockField(bool shown);
    // Limits the kerf to 50; returns the value used.
    double setBlockKerf(double kerf);
    // "Создать": a new block sized as the sheet of panel 1.
    bool createBlock(int panel1Sheet);
    // Puts a selected block into the field (it lies there, unchanged).
    bool putBlockIntoField(qint64 key);
    // "Изменить": opens the block lying in the field.
    bool changeBlock();
    void setFieldSize(double g1, double g2);
    // ">:<" after its question: the field fits its parts.
    bool fitField();
    // "Сохранить": the block is finished and shown in the field.
    bool finishBlock();
    // "Удалить" with its questions. True when a block was deleted.
    bool deleteBlock();
    // The members of a block row.
    int memberCount(qint64 blockKey) const;

    // ------------------------------------------------------------ undo
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();

    // ------------------------------------------------------------ saving
    // Replaces the section's sheets, pieces and block members by the working
    // tables and recomputes its statistics, in one transaction. Throws
    // DbError (the section then stays as it was).
    void save(const std::function<void(int, int)>& progress = {});
    // The statistics of every sheet of the section and its totals.
    void sectionStatistics();

private:
    struct TableImage {
        QString table;
        QStringList columns;
        QVector<QVariantList> rows;
    };
    struct Snapshot {
        std::vector<TableImage> tables;
        BlockState block;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& s);
    // Runs an edit as one undoable step.
    void edit(const std::function<void()>& body);
    Piece readPiece(const RecordSet& rs) const;
    void moveMembersToField(qint64 blockKey);

    Database m_db;
    qint64 m_nbvrt = 0, m_nbvr = 0;
    QString m_tmat, m_mat;
    double m_g3 = 0;
    double m_lkr = 0, m_lrez = 0;
    double m_minSize = 0, m_minS = 0;
    Direction m_direction = Direction::Cross;
    bool m_min10 = false;
    bool m_remnantView = false;
    Colours m_colours;
    BlockState m_block;
    std::vector<Snapshot> m_undo, m_redo;
};

} // namespace sarnelo::editor
