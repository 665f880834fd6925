#pragma once
// The small dialogs of the library: the group name editor, the group
// chooser, the product card "Типовое изделие" and the material replacement
// panel.

#include "LibraryLogic.h"
#include "main_window/cards/CardSupport.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace sarnelo {
class PictureBox;
}

namespace sarnelo::library {

class GroupTree;

// "Наименование  группы": "Запись" accepts, "Отмена" rejects.
class GroupNameEditor : public QDialog {
    Q_OBJECT
public:
    explicit GroupNameEditor(QWidget* parent = nullptr);
    // The name stored, or nothing on "Отмена".
    std::optional<QString> edit(const QString& name);
    QLineEdit* nameEdit() const { return m_name; }

private:
    QLineEdit* m_name = nullptr;
};

// "Выберите группу изделий": the same lazily read tree.
class GroupChooser : public QDialog {
    Q_OBJECT
public:
    explicit GroupChooser(const Database& db, QWidget* parent = nullptr);
    struct Choice {
        int key = 0;
        QString name;
    };
    std::optional<Choice> choose();
    GroupTree* tree() const { return m_tree; }

private:
    GroupTree* m_tree = nullptr;
};

// "Типовое изделие": article, name and group of a product.
class ProductCard : public QDialog {
    Q_OBJECT
public:
    ProductCard(const Database& db, GroupChooser* chooser, QWidget* parent = nullptr);

    // Opens the card for the product (0: a new one in `group`, named
    // `groupName`); returns the key stored, or 0 when closed without storing.
    int open(int product, int group, const QString& groupName);
    // What an opening does before the window is shown (tests).
    void activate(int product, int group, const QString& groupName);
    // "Запись": stores and closes; false when nothing could be stored.
    bool save();
    // Set when "Запись" should only gather the draft (a new product whose
    // parts come with it): the caller stores it.
    bool draftOnly = false;
    ProductDraft draft() const;
    int stored() const { return m_stored; }
    QLineEdit* articleEdit() const { return m_article; }
    QLineEdit* nameEdit() const { return m_name; }
    void setGroup(int key, const QString& name);

    std::function<std::optional<GroupChooser::Choice>()> chooseGroup;

private:
    Database m_db;
    QLineEdit* m_article = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_group = nullptr;
    int m_product = 0;
    int m_groupKey = 0;
    int m_stored = 0;
};

// The replacement of a material in a product's parts: the chosen kind and
// "Заменить".
class ReplacePanel : public QDialog {
    Q_OBJECT
public:
    ReplacePanel(const CardEnvironment& env, QWidget* parent = nullptr);
    struct Kind {
        QString tmat, mat, picFile;
        double g3 = 0;
    };
    // Opens for the product; true when materials were replaced.
    bool open(int product, const QString& name, const QString& article);
    void activate(int product, const QString& name, const QString& article);
    void setKind(const Kind& kind);
    // "Заменить": asks, replaces and revises; true when replaced.
    bool replace();
    std::function<std::optional<Kind>()> chooseKind;

private:
    CardEnvironment m_env;
    int m_product = 0;
    QString m_name, m_article;
    std::optional<Kind> m_kind;
    QLabel* m_kindText = nullptr;
    PictureBox* m_picture = nullptr;
};

} // namespace sarnelo::library
