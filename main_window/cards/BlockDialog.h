#pragma once
// The block dialog "Детали  блока": attaches single parts of the block's
// material kind to a block, places them, numbers the block and draws it.

#include "BlockLogic.h"
#include "CardSupport.h"

#include <QDialog>
#include <QImage>
#include <QRect>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sarnelo {

class RecordGrid;

// What the part card hands the dialog.
struct BlockRequest {
    QString caption;          // "Детали блока  " + TMAT + "_" + MAT + "_" + G3
    double length = 0;        // the block's blank length G1
    double width = 0;         // and width G2
    QString tmat, mat, g3Text;
    int number = 0;           // the block number, 0 while it has none
    int nbdet = 0;            // the block row's key
};

class BlockDialog : public QDialog {
    Q_OBJECT
public:
    explicit BlockDialog(const CardEnvironment& env, QWidget* parent = nullptr);
    ~BlockDialog() override;

    // Opens the dialog modally; every change is written at once. Returns the
    // block number as it stands at closing (the card stores it in the block
    // row when the block has members).
    int open(const BlockRequest& request);

    // What an opening does before the window is shown.
    void activate(const BlockRequest& request);
    int blockNumber() const { return m_block.number; }
    const QImage& picture() const { return m_image; }
    QRect selectedRect() const { return m_lastRect; }
    RecordGrid* membersGrid() const { return m_membersGrid; }
    RecordGrid* candidatesGrid() const { return m_candidatesGrid; }

public slots:
    void attach();
    void detach();
    void showPositionPanel();
    bool closePositionPanel();
    void showNumberPanel();
    void proposeNumber();
    void confirmNumber();
    void selectMember(int row);
    void exitDialog();

private:
    void buildUi();
    void loadCandidates();
    void drawBlock();
    void showPicture();

    CardEnvironment m_env;
    BlockInfo m_block;
    CardSettings m_settings;
    RecordSet m_members;
    RecordSet m_candidates;
    QImage m_image;
    QRect m_lastRect;
    int m_scale = 1;

    QLineEdit* m_numberText = nullptr;
    QPushButton* m_numberButton = nullptr;
    QLabel* m_sizeText = nullptr;
    RecordGrid* m_membersGrid = nullptr;
    RecordGrid* m_candidatesGrid = nullptr;
    QLabel* m_pictureLabel = nullptr;

    QGroupBox* m_positionPanel = nullptr;
    QLabel* m_positionPart = nullptr;
    QLabel* m_positionLength = nullptr;
    QLabel* m_positionWidth = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_x = nullptr;

    QGroupBox* m_numberPanel = nullptr;
    QLineEdit* m_numberInput = nullptr;
};

} // namespace sarnelo
