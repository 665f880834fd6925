/*
 * A modal dialog that pages through the session's editor sheets, 20 to a page, as small drawings
 * in a five-column grid. Clicking a drawing chooses that sheet and accepts the dialog, unless it
 * is the other panel's sheet. rebuild recreates the page buttons and then calls showPage, which
 * refills the grid. The pop-up menu opens a table of free sheets; after a confirming question the
 * chosen one is added to the session and the pages are rebuilt.
 */
#include "SheetChooser.h"

#include "EditorSession.h"
#include "common/DialogService.h"
#include "common/gui/WindowFit.h"

#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sarnelo::editor {

namespace {

// A small drawing of one sheet with its parts.
class SheetThumb : public QWidget {
public:
    // Keeps copies of the sheet and its pieces for painting. The size is the sheet's G1 and G2 in
    // pixels at kScale, plus one so that the right and bottom border lines fit inside, and never
    // under 20 pixels each way.
    SheetThumb(const Sheet& sheet, QVector<Piece> pieces, QColor colour, QWidget* parent)
        : QWidget(parent), m_sheet(sheet), m_pieces(std::move(pieces)), m_colour(colour)
    {
        setToolTip(QStringLiteral("Лист - ") + QString::number(sheet.num));
        setFixedSize(std::max(20, toPixels(sheet.g1, SheetChooser::kScale) + 1),
                     std::max(20, toPixels(sheet.g2, SheetChooser::kScale) + 1));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // h is the sheet's drawn height, passed to tileRect along with each piece's position and
        // size.
        const int h = toPixels(m_sheet.g2, SheetChooser::kScale);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        p.drawRect(0, 0, toPixels(m_sheet.g1, SheetChooser::kScale), h);
        for (const Piece& x : m_pieces) {
            const QRect r = tileRect(x.x, x.y, x.w, x.h, SheetChooser::kScale, h);
            // Blank pieces are filled pink, the others with the session's part colour.
            p.fillRect(r, x.isBlank() ? QColor(255, 128, 128) : m_colour);
            p.drawRect(r);
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only the left button chooses; the right one opens the chooser's
        // pop-up menu ("Добавить").
        if (e->button() == Qt::LeftButton && clicked)
            clicked();
        else
            e->ignore();
    }

private:
    Sheet m_sheet;
    QVector<Piece> m_pieces;
    QColor m_colour;
};

} // namespace

SheetChooser::SheetChooser(Session& session, int panel, int otherSheet, QWidget* parent)
    : QDialog(parent), m_s(session), m_other(otherSheet)
{
    setWindowTitle(QStringLiteral("Выбор листа для панели ") + QString::number(panel));
    setObjectName(QStringLiteral("SheetChooser"));
    keepOnScreen(this);
    // The grid sits on top, then a stretch, then the page buttons at the bottom; rebuild fills
    // both.
    auto* column = new QVBoxLayout(this);
    m_grid = new QGridLayout;
    column->addLayout(m_grid);
    column->addStretch();
    m_pages = new QHBoxLayout;
    column->addLayout(m_pages);
    rebuild();
}

int SheetChooser::pageCount() const
{
    const int n = m_s.editorSheets().size();
    // Rounds up and never returns 0: 41 sheets give 3 pages, and no sheets give 1.
    return std::max(1, (n + kPerPage - 1) / kPerPage);
}

void SheetChooser::rebuild()
{
    // The old page buttons are deleted because the page count may have changed after a sheet was
    // added.
    while (QLayoutItem* item = m_pages->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    auto* prev = new QPushButton(QStringLiteral("< Пред"), this);
    // Previous and next may ask for pages outside the range; showPage ignores those.
    connect(prev, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    m_pages->addWidget(prev);
    const int total = m_s.editorSheets().size();
    for (int page = 0; page < pageCount(); ++page) {
        const int first = page * kPerPage + 1, last = std::min(total, (page + 1) * kPerPage);
        // Labels are 1-based sheet positions: 45 sheets give "1-20", "21-40" and "41-45". With no
        // sheets, max turns "1-0" into "1-1".
        auto* b = new QPushButton(QStringLiteral("%1-%2").arg(first).arg(std::max(first, last)), this);
        connect(b, &QPushButton::clicked, this, [this, page] { showPage(page); });
        m_pages->addWidget(b);
    }
    auto* next = new QPushButton(QStringLiteral("След >"), this);
    connect(next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    m_pages->addWidget(next);
    m_pages->addStretch();
    // Stays on the current page unless it no longer exists, in which case it takes the last page.
    showPage(std::min(m_page, pageCount() - 1));
}

void SheetChooser::showPage(int page)
{
    // A page out of range leaves m_page and the grid as they are.
    if (page < 0 || page >= pageCount())
        return;
    m_page = page;
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QVector<Sheet> sheets = m_s.editorSheets();
    for (int i = page * kPerPage, n = 0; i < sheets.size() && n < kPerPage; ++i, ++n) {
        const Sheet& s = sheets[i];
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        v->addWidget(new QLabel(QStringLiteral("Лист ") + QString::number(s.num), box));
        auto* thumb = new SheetThumb(s, m_s.pieces(s.num, false), m_s.colours().part, box);
        // The number is captured by value because s refers into the local copy of the sheets,
        // which is gone once showPage returns.
        thumb->clicked = [this, num = s.num] { choose(num); };
        v->addWidget(thumb);
        // Five columns: the eighth drawing (n = 7) goes to row 1, column 2, so a full page is four
        // rows.
        m_grid->addWidget(box, n / 5, n % 5);
    }
}

void SheetChooser::choose(int num)
{
    // The other panel's sheet only shows a message, and the dialog stays open.
    if (num == m_other) {
        DialogService::current().message(QStringLiteral("Лист №") + QString::number(num) +
                                         QStringLiteral(" уже выбран"));
        return;
    }
    m_chosen = num;
    // accept ends exec with Accepted, after which chosen returns num; until then it is 0.
    accept();
}

bool SheetChooser::addFreeSheet(int num)
{
    // Any answer but Yes leaves the session unchanged and returns false.
    if (DialogService::current().question(QStringLiteral("Вы действительно хотите добавить в визуализатор лист № ") +
                                          QString::number(num)) != Answer::Yes)
        return false;
    m_s.addFreeSheet(num);
    // Rebuilding the buttons and the grid shows the new sheet and any page it adds.
    rebuild();
    return true;
}

void SheetChooser::addSheet()
{
    QDialog list(this);
    list.setWindowTitle(QStringLiteral("Выбираем лист для добавления в визуализатор."));
    auto* v = new QVBoxLayout(&list);
    auto* table = new QTableWidget(&list);
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({QStringLiteral("Лист №"), QStringLiteral("Артикул"), QStringLiteral("Х"),
                                      QStringLiteral("У")});
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The current row maps back into free because rows are filled in its order and the table does
    // not sort.
    const QVector<Sheet> free = m_s.freeSheets();
    table->setRowCount(free.size());
    for (int r = 0; r < free.size(); ++r) {
        table->setItem(r, 0, new QTableWidgetItem(QString::number(free[r].num)));
        table->setItem(r, 1, new QTableWidgetItem(free[r].nls));
        table->setItem(r, 2, new QTableWidgetItem(QString::number(free[r].g1)));
        table->setItem(r, 3, new QTableWidgetItem(QString::number(free[r].g2)));
    }
    table->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &list);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Выбрать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, &list, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &list, &QDialog::reject);
    // A double click accepts the dialog with the clicked row current.
    connect(table, &QTableWidget::cellDoubleClicked, &list, &QDialog::accept);
    v->addWidget(buttons);
    list.resize(420, 360);
    // Cancelling, closing, or having no current row adds nothing.
    if (list.exec() != QDialog::Accepted || table->currentRow() < 0)
        return;
    addFreeSheet(free[table->currentRow()].num);
}

void SheetChooser::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu menu(this);
    // The drawings do not handle context menu events themselves, so the menu opens over them too.
    menu.addAction(QStringLiteral("Добавить"), this, &SheetChooser::addSheet);
    menu.exec(e->globalPos());
}

} // namespace sarnelo::editor
