/*
 * Shows a sheet of stock material (an RLST row) in a modal dialog. Its inputs live in a shared
 * SheetInputs that the card reads at opening and writes back on save and on exit. Changes to type,
 * material or thickness look up the material kind, which sets the unit and the picture. A new kind
 * can also be picked from the kinds directory. Saving reads and checks a draft through SheetLogic,
 * then writes it with saveSheet. A write conflict reloads the stored row, a database error shows a
 * message, and success closes the dialog with the saved key.
 */
#include "SheetCard.h"

#include "CardWidgets.h"
#include "KindsDirectory.h"
#include "SheetLogic.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "common/InputRules.h"
#include "common/UsageFlags.h"
#include "common/gui/WindowFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sarnelo {

// The inputs are held by reference and outlive the dialog, so whatever the card leaves in them is
// what the next opening starts from.
SheetCard::SheetCard(const CardEnvironment& env, SheetInputs& inputs, KindsDirectory* kinds, QWidget* parent)
    : QDialog(parent), m_env(env), m_in(inputs)
{
    // Without a directory chooseKind stays empty and a click on the picture does nothing.
    if (kinds)
        chooseKind = [kinds](int nbgrp) { return kinds->choose(nbgrp); };
    buildUi();
}

SheetCard::~SheetCard() = default;

void SheetCard::buildUi()
{
    setWindowTitle(QStringLiteral("Материал"));
    setObjectName(QStringLiteral("SheetCard"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* fields = new QGridLayout;

    m_article = lineEdit(this, 10, "edArticle");
    m_length = lineEdit(this, 12, "edLength");
    m_width = lineEdit(this, 12, "edWidth");
    m_type = editableCombo(this, 30, "cbType");
    m_material = editableCombo(this, 100, "cbMaterial");
    m_thickness = editableCombo(this, 6, "cbThickness");
    m_count = lineEdit(this, 9, "edCount");
    m_note = lineEdit(this, 50, "edNote");
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("cbStatus"));
    m_status->addItems({QStringLiteral("Листы"), QStringLiteral("Остатки")});
    m_cell = new QLabel(this);
    m_cell->setObjectName(QStringLiteral("lbCell"));
    m_unit = new QComboBox(this);
    m_unit->setObjectName(QStringLiteral("cbUnit"));
    m_unit->addItems({QString::fromUtf8(kUnitArea), QString::fromUtf8(kUnitLinear)});
    m_material->setMinimumWidth(260);

    int row = 0;
    const auto add = [&](const QString& caption, QWidget* input, QWidget* extra = nullptr) {
        fields->addWidget(new CaptionLabel(caption, input, this), row, 0);
        fields->addWidget(input, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2);
        ++row;
    };
    add(QStringLiteral("Артикул материала"), m_article);
    add(QStringLiteral("Тип материала"), m_type);
    add(QStringLiteral("Материал"), m_material);
    add(QStringLiteral("Толщина мм."), m_thickness, m_unit);
    add(QStringLiteral("Длина мм."), m_length);
    add(QStringLiteral("Ширина мм."), m_width);
    add(QStringLiteral("Количество шт."), m_count);
    add(QStringLiteral("Примечание"), m_note);
    add(QStringLiteral("Статус"), m_status);
    fields->addWidget(new QLabel(QStringLiteral("Ячейка хранения "), this), row, 0);
    fields->addWidget(m_cell, row, 1);
    fields->setColumnStretch(1, 1);
    top->addLayout(fields, 1);

    auto* pictureColumn = new QVBoxLayout;
    m_picture = new PictureBox(QSize(170, 130), this);
    m_picture->setObjectName(QStringLiteral("picSheetKind"));
    m_picture->setToolTip(QStringLiteral("Добавить материал из списка"));
    pictureColumn->addWidget(m_picture);
    pictureColumn->addStretch();
    top->addLayout(pictureColumn);
    layout->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* save = new QPushButton(QStringLiteral("&Записать"), this);
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    save->setObjectName(QStringLiteral("btnSheetSave"));
    exit->setObjectName(QStringLiteral("btnSheetExit"));
    save->setAutoDefault(false);
    exit->setAutoDefault(false);
    buttons->addWidget(save);
    buttons->addWidget(exit);
    layout->addLayout(buttons);

    connect(save, &QPushButton::clicked, this, &SheetCard::save);
    connect(exit, &QPushButton::clicked, this, &SheetCard::exitCard);
    connect(m_picture, &PictureBox::clicked, this, &SheetCard::pickKind);
    // The kind is looked up on every edit of these three combos, but not while the card itself
    // fills them (m_loading).
    for (QComboBox* c : {m_type, m_material, m_thickness})
        connect(c, &QComboBox::editTextChanged, this, [this] {
            if (!m_loading)
                lookupKind();
        });

    // Down or Tab: article, length, width, count, note and round; Up back.
    m_route = {m_article, m_length, m_width, m_count, m_note};
    // The filter routes Down/Tab and Up/Backtab through these five line edits only; the combos
    // keep their own keys.
    for (QLineEdit* e : m_route)
        e->installEventFilter(this);
}

// Blocks until the dialog closes and returns m_record: the saved key, the key passed in when the
// card is left without saving, or 0 for a new sheet that was never saved.
int SheetCard::open(int nblst, int list)
{
    activate(nblst, list);
    exec();
    return m_record;
}

void SheetCard::fillKindLists()
{
    const KindLists lists = loadKindLists(m_env.db);
    // Keeps the typed text across clear and refill, so refreshing the lists never loses the user's
    // entry.
    const auto refill = [](QComboBox* c, const QStringList& items) {
        const QString text = c->currentText();
        c->clear();
        c->addItems(items);
        c->setEditText(text);
    };
    refill(m_type, lists.types);
    refill(m_material, lists.materials);
    refill(m_thickness, lists.thicknesses);
}

void SheetCard::activate(int nblst, int list)
{
    // m_loading holds for the whole fill, so the setEditText calls below trigger no lookup with
    // half-set fields.
    m_loading = true;
    m_record = nblst;
    m_list = list;
    ListChanged& changed = listChanged();
    // The change flags start false at each opening, so after the card closes they report only what
    // this session changed.
    changed.kinds = false;
    changed.otherList = false;
    runGuarded([&] {
        fillKindLists();
        if (!m_in.filled)
            fillSheetDefaults(m_in);
        if (m_in.g3.trimmed().isEmpty())
            m_in.g3 = QStringLiteral("0");
        // Cell caption and status are reset first; loadSheet sets them again for an existing
        // sheet, and a new sheet starts as "Листы" with no cell.
        m_in.cellCaption.clear();
        m_in.status = 0;
        if (nblst != 0) {
            const RecordSet row = m_env.db.select(QStringLiteral(" select  * FROM RLST where NBLST=?"), {nblst});
            // The row as read is remembered so that saveSheet can detect a change made elsewhere
            // since then.
            m_asRead = row;
            if (!row.isEmpty())
                loadSheet(row, m_in);
        }
    });
    toWidgets();
    // A new sheet may always change status; an existing one only when its cell caption does not
    // lock it.
    m_status->setEnabled(nblst == 0 || !statusLocked(m_in.cellCaption));
    m_loading = false;
    // The single lookup runs after loading ends, so the unit and picture match the loaded kind.
    runGuarded([&] { lookupKind(); });
    m_article->setFocus();
}

void SheetCard::toWidgets()
{
    m_article->setText(m_in.nls);
    m_length->setText(m_in.g1);
    m_width->setText(m_in.g2);
    m_type->setEditText(m_in.tmat);
    m_material->setEditText(m_in.mat);
    m_thickness->setEditText(m_in.g3);
    m_count->setText(m_in.count);
    m_note->setText(m_in.prim);
    // The status index is clamped to the two entries of the combo.
    m_status->setCurrentIndex(qBound(0, m_in.status, 1));
    m_cell->setText(m_in.cellCaption);
}

void SheetCard::fromWidgets()
{
    m_in.nls = m_article->text();
    m_in.g1 = m_length->text();
    m_in.g2 = m_width->text();
    m_in.tmat = m_type->currentText();
    m_in.mat = m_material->currentText();
    m_in.g3 = m_thickness->currentText();
    m_in.count = m_count->text();
    m_in.prim = m_note->text();
    m_in.status = m_status->currentIndex();
    // Marks the shared inputs as filled, so the next opening keeps them instead of applying the
    // defaults.
    m_in.filled = true;
}

bool SheetCard::linearFlag() const
{
    return m_unit->currentIndex() == 1;
}

void SheetCard::lookupKind()
{
    QString picFile;
    // The key is reset first, so a failed or empty search leaves no kind and unlocks the unit
    // choice.
    m_kindKey = 0;
    runGuarded([&] {
        const RecordSet kind = findKind(m_env.db, m_type->currentText().trimmed(), m_material->currentText().trimmed(),
                                        m_thickness->currentText());
        if (!kind.isEmpty()) {
            m_kindKey = kind.i(QStringLiteral("NBGRP"));
            // A found kind decides the unit (UID 1 is linear), and the unit combo is locked while
            // a kind is found.
            m_unit->setCurrentIndex(kind.i(QStringLiteral("UID")) == 1 ? 1 : 0);
            picFile = kind.str(QStringLiteral("PICFILE"));
        }
    });
    m_unit->setEnabled(m_kindKey == 0);
    m_picture->showFile(texturePath(m_env, picFile));
}

void SheetCard::pickKind()
{
    if (!chooseKind)
        return;
    const std::optional<KindChoice> kind = chooseKind(m_kindKey);
    if (!kind)
        return;
    // The three texts are set with lookups suppressed, then looked up once. Otherwise the kind
    // would be searched with a new type but the old material.
    m_loading = true;
    m_type->setEditText(kind->tmat);
    m_material->setEditText(kind->mat);
    m_thickness->setEditText(fmt::thickness(kind->g3));
    m_loading = false;
    lookupKind();
}

void SheetCard::save()
{
    // The widgets are copied into the shared inputs first, so even a refused save keeps what the
    // user typed.
    fromWidgets();
    SheetDraft draft;
    if (const std::optional<FieldProblem> problem = readSheetDraft(m_in, &draft)) {
        DialogService::current().message(problem->message);
        // Focus goes to the input the problem names; a problem on any other field leaves the focus
        // where it is.
        switch (SheetField(problem->field)) {
        case SheetField::Length: m_length->setFocus(); break;
        case SheetField::Width: m_width->setFocus(); break;
        case SheetField::Thickness: m_thickness->setFocus(); break;
        case SheetField::Count: m_count->setFocus(); break;
        default: break;
        }
        return;
    }
    int key = 0;
    try {
        key = saveSheet(m_env.db, m_record, m_list, draft, linearFlag(), m_asRead ? &*m_asRead : nullptr);
    } catch (const RowConflict& e) {
        // Another workstation saved this sheet meanwhile: its values stay and
        // the card shows them.
        DialogService::current().error(e.message());
        // The stored values replace the card's, again with lookups suppressed. m_asRead is updated
        // so a second save is measured against the row now shown.
        runGuarded([&] {
            const RecordSet row = m_env.db.select(QStringLiteral(" select  * FROM RLST where NBLST=?"), {m_record});
            m_asRead = row;
            if (!row.isEmpty()) {
                m_loading = true;
                loadSheet(row, m_in);
                toWidgets();
                m_loading = false;
            }
        });
        return;
    } catch (const DbError& e) {
        DialogService::current().error(databaseErrorText(e.message(), QStringLiteral("лист не записан")));
        return;
    }
    // For a new sheet m_record changes from 0 to the new key, which open then returns.
    m_record = key;
    accept();
}

void SheetCard::exitCard()
{
    // Leaving without saving still copies the widgets into the shared inputs, so the typed values
    // reappear at the next opening.
    fromWidgets();
    QDialog::reject();
}

// Esc and the window's close button go through reject, so they keep the inputs just as the exit
// button does.
void SheetCard::reject()
{
    exitCard();
}

bool SheetCard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto it = std::find(m_route.begin(), m_route.end(), watched);
        if (it != m_route.end()) {
            // The index in the route, with moves wrapping at both ends: Down on the note (4 of 5)
            // goes to the article (0), and Up on the article goes to the note.
            const int i = int(it - m_route.begin());
            const int n = int(m_route.size());
            int target = -1;
            if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Tab)
                target = (i + 1) % n;
            else if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Backtab)
                target = (i + n - 1) % n;
            if (target >= 0) {
                m_route[target]->setFocus(Qt::TabFocusReason);
                m_route[target]->selectAll();
                // The key is consumed, so Qt's own tab chain never moves the focus a second time.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace sarnelo
