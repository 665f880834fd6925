/*
 * Shared widgets of the cards: a caption that hands focus to its buddy, a framed picture that
 * keeps its loaded pixmap and rescales it on every resize, and a read-only table that mirrors a
 * RecordSet row for row, plus builders for command bars, inputs, the exit button and the texture
 * file chooser. RecordGrid keeps grid and set in step both ways: fill copies the set into the grid
 * and selects the set's row, syncCurrent moves the set to the grid's row, and selectKey finds a
 * row by its key.
 */
#include "CardWidgets.h"

#include "CardSupport.h"
#include "common/Format.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>

namespace sarnelo {

CaptionLabel::CaptionLabel(const QString& text, QWidget* buddy, QWidget* parent) : QLabel(text, parent)
{
    if (buddy)
        setBuddy(buddy);
}

void CaptionLabel::mousePressEvent(QMouseEvent* event)
{
    // Focus moves only to an enabled buddy; the click still reaches QLabel.
    if (buddy() && buddy()->isEnabled())
        buddy()->setFocus(Qt::MouseFocusReason);
    QLabel::mousePressEvent(event);
}

PictureBox::PictureBox(QSize size, QWidget* parent) : QLabel(parent)
{
    setFixedSize(size);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    // Auto-fill with a white window colour gives the frame a white background even with no picture
    // shown.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setCursor(Qt::PointingHandCursor);
}

void PictureBox::showFile(const QString& path)
{
    m_path = path;
    m_pixmap = loadPicture(path);
    rescale();
}

void PictureBox::rescale()
{
    // An unreadable file clears the label instead of keeping the previous picture.
    if (m_pixmap.isNull()) {
        clear();
        return;
    }
    const QSize inner = contentsRect().size();
    // Scales from the stored original each time, so shrinking and then growing the box loses no
    // quality; the aspect ratio is kept inside the frame's contents.
    setPixmap(m_pixmap.scaled(inner, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    // Only a left click on an enabled box counts as a command.
    if (event->button() == Qt::LeftButton && isEnabled())
        emit clicked();
    QLabel::mousePressEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    rescale();
}

QString gridText(const RecordSet& row, const RecordGridColumn& column)
{
    // An empty picture shows the raw text, "int" the whole number, and any other picture is a
    // format for fmt::number.
    if (column.picture.isEmpty())
        return row.str(column.field);
    if (column.picture == QLatin1String("int"))
        return QString::number(row.i(column.field));
    return fmt::number(row.d(column.field), column.picture);
}

RecordGrid::RecordGrid(const QVector<RecordGridColumn>& columns, QWidget* parent)
    : QTableWidget(parent), m_columns(columns)
{
    setColumnCount(int(columns.size()));
    for (int c = 0; c < columns.size(); ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem(columns[c].title));
        setColumnWidth(c, columns[c].width);
    }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
}

void RecordGrid::fill(RecordSet& rows)
{
    // The set's position is saved before the loop, which leaves the set at its end.
    const int current = rows.recNo();
    clearContents();
    setRowCount(rows.count());
    int r = 0;
    for (rows.first(); !rows.eof(); rows.next(), ++r) {
        for (int c = 0; c < m_columns.size(); ++c) {
            auto* item = new QTableWidgetItem(gridText(rows, m_columns[c]));
            // Columns with a number picture are right-aligned; decorate runs after this, so it can
            // override text, alignment and colours.
            if (!m_columns[c].picture.isEmpty())
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (decorate)
                decorate(item, rows, c);
            setItem(r, c, item);
        }
    }
    if (rows.isEmpty())
        return;
    // The saved position is clamped into the new row count: position 5 on a refill with 3 rows
    // becomes 2, and the grid selects that row.
    rows.moveTo(qBound(0, current, rows.count() - 1));
    setCurrentCell(rows.recNo(), 0);
}

bool RecordGrid::syncCurrent(RecordSet& rows) const
{
    if (rows.isEmpty())
        return false;
    const int r = currentRow();
    // With no current row (-1) the set goes to its first row; a grid row beyond the set's end is
    // clamped to the last.
    rows.moveTo(r < 0 ? 0 : qMin(r, rows.count() - 1));
    return true;
}

void RecordGrid::selectKey(const RecordSet& rows, const QString& keyColumn, const QVariant& key)
{
    if (rows.isEmpty())
        return;
    // The set arrives as const, so the walk uses a copy. Keys compare as 64-bit integers, and a
    // key not found selects the first row.
    RecordSet walk = rows;
    int r = 0;
    for (walk.first(); !walk.eof(); walk.next(), ++r) {
        if (walk.i64(keyColumn) == key.toLongLong()) {
            setCurrentCell(r, 0);
            return;
        }
    }
    setCurrentCell(0, 0);
}

void RecordGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter, Return and Escape become signals and are not passed on. Delete becomes deletePressed
    // only with Ctrl; otherwise it and all other keys keep the table's default handling.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return;
    case Qt::Key_Escape:
        emit escapePressed();
        return;
    case Qt::Key_Delete:
        if (event->modifiers() & Qt::ControlModifier) {
            emit deletePressed();
            return;
        }
        break;
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

QWidget* commandBar(QWidget* parent, const std::vector<CommandButton>& commands)
{
    auto* bar = new QWidget(parent);
    auto* tools = new QHBoxLayout(bar);
    tools->setContentsMargins(0, 0, 0, 0);
    for (const CommandButton& c : commands) {
        auto* b = new QPushButton(QString::fromUtf8(c.text), bar);
        b->setObjectName(QLatin1String(c.name));
        b->setToolTip(b->text());
        // With autoDefault off, Enter in an input does not press a toolbar button. The bar is the
        // connection's context, so the command is dropped with the bar.
        b->setAutoDefault(false);
        tools->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, bar, c.run);
    }
    tools->addStretch();
    return bar;
}

QComboBox* editableCombo(QWidget* parent, int maxLength, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setEditable(true);
    // NoInsert keeps typed text out of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(maxLength);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit* lineEdit(QWidget* parent, int maxLength, const QString& name, int maxWidth)
{
    auto* e = new QLineEdit(parent);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (maxWidth > 0)
        e->setMaximumWidth(maxWidth);
    e->setObjectName(name);
    return e;
}

QPushButton* addExitButton(QWidget* window, QBoxLayout* layout, const char* objectName)
{
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    auto* exit = new QPushButton(QStringLiteral("Выход"), window);
    exit->setObjectName(QLatin1String(objectName));
    exit->setAutoDefault(false);
    bottom->addWidget(exit);
    layout->addLayout(bottom);
    return exit;
}

QString chooseTextureFile(QWidget* parent, const QString& libDir)
{
    const QString path = QFileDialog::getOpenFileName(parent, QStringLiteral("Выберите файл текстуры"), libDir,
                                                      QStringLiteral("Текстуры (*.jpg *.JPG *.wmf *.WMF);;Все файлы (*)"));
    // Only the file name is returned, which texturePath joins back onto the library folder; a
    // cancelled dialog gives an empty string.
    return path.isEmpty() ? QString() : QFileInfo(path).fileName();
}

} // namespace sarnelo
