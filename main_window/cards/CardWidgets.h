#pragma once
// Small widgets the cards and directories share: a caption that focuses its
// input when clicked, a clickable picture, and a read-only grid filled from a
// live result set.

#include "common/Database.h"

#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QVector>

#include <functional>
#include <vector>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace sarnelo {

// A row of command buttons (a directory's toolbar): caption, object name and
// what a click does.
struct CommandButton {
    const char* text;
    const char* name;
    std::function<void()> run;
};
QWidget* commandBar(QWidget* parent, const std::vector<CommandButton>& commands);

// The "Выход" button at the bottom right of a window, added to its layout.
QPushButton* addExitButton(QWidget* window, QBoxLayout* layout, const char* objectName);

// An editable list that adds nothing by itself, its text within maxLength.
QComboBox* editableCombo(QWidget* parent, int maxLength, const char* name);
// A text input within maxLength (0: no limit), at most maxWidth wide (0: any).
QLineEdit* lineEdit(QWidget* parent, int maxLength, const QString& name, int maxWidth = 0);

// A texture file chosen in the picture library; its file name, or empty.
QString chooseTextureFile(QWidget* parent, const QString& libDir);

// A caption: a click moves the input focus to its buddy.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(const QString& text, QWidget* buddy = nullptr, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// A picture in a sunken frame, scaled to fit; a click is a command.
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QSize size, QWidget* parent = nullptr);
    // The picture of a file (an empty picture when it cannot be read).
    void showFile(const QString& path);
    QString shownFile() const { return m_path; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rescale();
    QString m_path;
    QPixmap m_pixmap;
};

// A column of a record grid: the field, its title, the number picture
// ("#.00", "0.##" ...; empty for text, "int" for a whole number), the width.
struct RecordGridColumn {
    QString field;
    QString title;
    QString picture;
    int width = 80;
};

// A read-only grid of whole rows over a live result set; row i of the grid
// is row i of the set.
class RecordGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit RecordGrid(const QVector<RecordGridColumn>& columns, QWidget* parent = nullptr);

    // Fills the grid from the set and selects the set's current row.
    void fill(RecordSet& rows);
    // Moves the set to the grid's current row; false when the grid is empty.
    bool syncCurrent(RecordSet& rows) const;
    // Selects the row whose key column equals the key (the first row when none).
    void selectKey(const RecordSet& rows, const QString& keyColumn, const QVariant& key);

    const QVector<RecordGridColumn>& gridColumns() const { return m_columns; }
    // Decides the text and colours of a cell after the standard filling.
    std::function<void(QTableWidgetItem* item, const RecordSet& row, int column)> decorate;

signals:
    void enterPressed();
    void escapePressed();
    void deletePressed();    // Ctrl+Del

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVector<RecordGridColumn> m_columns;
};

// The text of a value for a grid cell with a number picture.
QString gridText(const RecordSet& row, const RecordGridColumn& column);

} // namespace sarnelo
