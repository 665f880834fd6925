/*
 * Builds the library's small dialogs: a group name editor, a group chooser around a GroupTree, the
 * product card, and the panel that replaces the material of a product's parts. Each dialog is
 * driven by one method that resets its state, runs it modally and returns the result. edit and
 * choose return an empty optional on cancel, ProductCard::open returns what save stored or 0, and
 * ReplacePanel::open returns whether a replacement was done. Database work goes through
 * runGuarded, and a failure there leaves the dialog either unshown or still open.
 */
#include "LibraryDialogs.h"

#include "GroupTree.h"
#include "common/DialogService.h"
#include "common/Format.h"
#include "main_window/cards/CardWidgets.h"
#include "common/gui/WindowFit.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace sarnelo::library {

namespace {
QPushButton* button(QWidget* parent, const QString& text, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // The buttons are not auto-default, so pressing Enter in a line edit does not press the
    // dialog's first button.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ------------------------------------------------------ group name

GroupNameEditor::GroupNameEditor(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Наименование  группы"));
    setObjectName(QStringLiteral("GroupNameEditor"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    m_name = lineEdit(this, 50, QStringLiteral("groupName"));
    m_name->setMinimumWidth(320);
    layout->addWidget(m_name);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = button(this, QStringLiteral("Запись"), "saveGroup");
    auto* cancel = button(this, QStringLiteral("Отмена"), "cancelGroup");
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<QString> GroupNameEditor::edit(const QString& name)
{
    m_name->setText(name);
    m_name->selectAll();
    m_name->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // The name comes back trimmed and may be empty; the caller decides whether that is acceptable.
    return m_name->text().trimmed();
}

// ------------------------------------------------------ group chooser

GroupChooser::GroupChooser(const Database& db, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выберите группу изделий"));
    setObjectName(QStringLiteral("GroupChooser"));
    resize(360, 420);
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    m_tree = new GroupTree(db, this);
    layout->addWidget(m_tree);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = button(this, QStringLiteral("Выбрать"), "chooseGroup");
    auto* cancel = button(this, QStringLiteral("Отмена"), "cancelChoice");
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click accepts just like "Выбрать", and the current node is the choice.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
}

std::optional<GroupChooser::Choice> GroupChooser::choose()
{
    // The tree is rebuilt on every call, so it shows the groups as they are now and opens at the
    // root; if reading fails, the chooser is not shown.
    if (!runGuarded([&] { m_tree->rebuild(); }))
        return std::nullopt;
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return Choice{m_tree->currentGroup(), m_tree->currentName()};
}

// ------------------------------------------------------ product card

ProductCard::ProductCard(const Database& db, GroupChooser* chooser, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Типовое изделие"));
    setObjectName(QStringLiteral("ProductCard"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_article = lineEdit(this, 10, QStringLiteral("article"), 160);
    m_name = lineEdit(this, 100, QStringLiteral("productName"));
    m_name->setMinimumWidth(380);
    m_group = lineEdit(this, 0, QStringLiteral("productGroup"));
    m_group->setReadOnly(true);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(m_group);
    auto* dots = button(this, QStringLiteral("..."), "chooseProductGroup");
    dots->setMaximumWidth(32);
    groupRow->addWidget(dots);
    form->addRow(QStringLiteral("Артикул"), m_article);
    form->addRow(QStringLiteral("Изделие"), m_name);
    form->addRow(QStringLiteral("Группа"), groupRow);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = button(this, QStringLiteral("Запись"), "saveProduct");
    auto* exit = button(this, QStringLiteral("Выход"), "exitProduct");
    row->addWidget(ok);
    row->addWidget(exit);
    layout->addLayout(row);
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    // The chooser is held as a raw pointer in this lambda, so it has to live as long as the card;
    // without a chooser the "..." button does nothing.
    chooseGroup = [chooser]() -> std::optional<GroupChooser::Choice> {
        return chooser ? chooser->choose() : std::nullopt;
    };
    connect(dots, &QPushButton::clicked, this, [this] {
        if (const auto c = chooseGroup())   // "Отмена" keeps the old group
            setGroup(c->key, c->name);
    });
}

void ProductCard::setGroup(int key, const QString& name)
{
    m_groupKey = key;
    m_group->setText(name);
}

void ProductCard::activate(int product, int group, const QString& groupName)
{
    m_product = product;
    // m_stored starts at 0, so leaving without saving makes open return 0.
    m_stored = 0;
    m_article->clear();
    m_name->clear();
    setGroup(group, groupName);
    // Product 0 is a new product: empty texts under the group given.
    if (product == 0)
        return;
    RecordSet rs = m_db.select(QStringLiteral("select * from RIZD where NBIZD=?"), {product});
    // A product key that is not found leaves the card empty under the given group, yet save still
    // passes that key.
    if (rs.isEmpty())
        return;
    m_article->setText(rs.str(QStringLiteral("ARTICLE")));
    m_name->setText(rs.str(QStringLiteral("NAMEIZD")));
    const int g = rs.i(QStringLiteral("NBGIZD"));
    const QVariant name = m_db.scalar(QStringLiteral("select GIZDNAME from RGIZD where NBGIZD=?"), {g});
    // A group that no longer exists: the product is shown under "Все" and goes to the root.
    if (name.isValid())
        setGroup(g, name.toString());
    else
        setGroup(rootGroup(m_db).key, QStringLiteral("Все"));
}

int ProductCard::open(int product, int group, const QString& groupName)
{
    if (!runGuarded([&] { activate(product, group, groupName); }))
        return 0;
    m_article->setFocus();
    // The dialog's own result is ignored; m_stored alone tells whether and what was saved.
    exec();
    return m_stored;
}

ProductDraft ProductCard::draft() const { return {m_article->text().trimmed(), m_name->text().trimmed(), m_groupKey}; }

bool ProductCard::save()
{
    if (draftOnly) {
        // In draft mode nothing is written. -1 marks a saved draft and, being nonzero, reads as
        // stored to a caller that tests open's result.
        m_stored = -1;
        accept();
        return true;
    }
    // If saving fails, the card stays open for another try and m_stored keeps its earlier value.
    if (!runGuarded([&] { m_stored = saveProduct(m_db, m_product, draft()); }))
        return false;
    accept();
    return true;
}

// ------------------------------------------------------ replacement

ReplacePanel::ReplacePanel(const CardEnvironment& env, QWidget* parent) : QDialog(parent), m_env(env)
{
    setWindowTitle(QStringLiteral("Заменить материалы деталей изделия"));
    setObjectName(QStringLiteral("ReplacePanel"));
    keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    auto* choose = button(this, QStringLiteral("Выбрать вид  материала  для замены "), "chooseReplacement");
    layout->addWidget(choose);
    auto* row = new QHBoxLayout;
    m_kindText = new QLabel(this);
    m_kindText->setObjectName(QStringLiteral("replacementKind"));
    m_kindText->setMinimumWidth(300);
    m_picture = new PictureBox(QSize(72, 72), this);
    row->addWidget(m_kindText, 1);
    row->addWidget(m_picture);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* replaceButton = button(this, QStringLiteral("Заменить"), "replaceMaterials");
    auto* exit = button(this, QStringLiteral("Выход"), "exitReplace");
    buttons->addWidget(replaceButton);
    buttons->addWidget(exit);
    layout->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, [this] {
        // chooseKind may be left unset, and then the button does nothing; a cancelled choice keeps
        // the previous kind.
        if (chooseKind)
            if (const auto k = chooseKind())
                setKind(*k);
    });
    connect(replaceButton, &QPushButton::clicked, this, [this] {
        // The panel closes only after a confirmed, successful replacement; a missing kind or any
        // answer other than Yes keeps it open.
        if (replace())
            accept();
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void ReplacePanel::activate(int product, const QString& name, const QString& article)
{
    m_product = product;
    m_name = name;
    m_article = article;
    // The previous kind is dropped, so a choice made for one product is never applied to another.
    m_kind.reset();
    m_kindText->setText(QStringLiteral("Вид материала не выбран"));
    m_picture->showFile(texturePath(m_env, QString()));
}

void ReplacePanel::setKind(const Kind& kind)
{
    m_kind = kind;
    m_kindText->setText(QStringLiteral("Тип: ") + kind.tmat + QStringLiteral("\nМатериал: ") + kind.mat +
                        QStringLiteral("\nТолщина: ") + fmt::thickness(kind.g3));
    m_picture->showFile(texturePath(m_env, kind.picFile));
}

bool ReplacePanel::open(int product, const QString& name, const QString& article)
{
    activate(product, name, article);
    // True only when replace succeeded, because only that path accepts the dialog.
    return exec() == QDialog::Accepted;
}

bool ReplacePanel::replace()
{
    if (!m_kind) {
        DialogService::current().message(QStringLiteral("Выберите вид материала для замены"));
        return false;
    }
    // The user confirms with the product's name and article before any part is changed.
    if (DialogService::current().question(replaceQuestion(m_name, m_article)) != Answer::Yes)
        return false;
    return runGuarded([&] { replaceMaterial(m_env.db, m_product, m_kind->tmat, m_kind->g3, m_kind->mat); });
}

} // namespace sarnelo::library
