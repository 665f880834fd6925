#pragma once
// "Библиотека типовых изделий": the group tree, the products of the chosen
// group with their marks and quantities, the parts of the chosen product,
// and every command over them. The rules live in LibraryLogic; the window
// only calls them and shows the result.

#include "LibraryDialogs.h"
#include "main_window/cards/CardSupport.h"

#include <QDialog>

#include <memory>

class QLabel;
class QMenu;
class QProgressBar;
class QTableWidgetItem;

namespace sarnelo {
class EdgesDirectory;
class RecordGrid;
}

namespace sarnelo::library {

class GroupTree;
class LibraryKindsDirectory;
class LibraryPartCard;

class LibraryWindow : public QDialog {
    Q_OBJECT
public:
    explicit LibraryWindow(const CardEnvironment& env, QWidget* parent = nullptr);
    ~LibraryWindow() override;

    // Shows the window modally; 1 once it has been shown.
    int run();
    // What the first showing does (tests drive the window from here).
    void activate();
    bool wasShown() const { return m_shown; }

    GroupTree* tree() const { return m_tree; }
    RecordGrid* productsGrid() const { return m_productsGrid; }
    RecordGrid* partsGrid() const { return m_partsGrid; }
    ProductCard* productCard() const { return m_productCard; }
    LibraryPartCard* partCard() const { return m_partCard; }
    GroupNameEditor* groupEditor() const { return m_groupEditor; }
    int currentProduct();
    void selectProduct(int key);

public slots:
    void addGroupCommand();
    void renameGroupCommand();
    void deleteGroupCommand();
    void markProductsCommand(bool set);
    void addProductCommand();
    void editProductCommand();
    void deleteProductCommand();
    void replaceMaterialsCommand();
    void passToOrdersCommand();
    void markPartsCommand(bool set);
    void addPartCommand();
    void editPartCommand();
    void deletePartCommand();
    void loadFromCadCommand();
    void kindsDirectoryCommand();
    void revisionCommand();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void reloadProducts(int keepKey);
    void reloadParts(int keepKey);
    void productCellClicked(int row, int column);
    void quantityEdited(QTableWidgetItem* item);
    void partCellClicked(int row, int column);
    QVector<int> keysOf(RecordSet& rows, const QString& keyColumn);

    CardEnvironment m_env;
    GroupTree* m_tree = nullptr;
    RecordGrid* m_productsGrid = nullptr;
    RecordGrid* m_partsGrid = nullptr;
    QLabel* m_productName = nullptr;
    QProgressBar* m_progress = nullptr;
    RecordSet m_products;
    RecordSet m_parts;
    bool m_shown = false;
    bool m_filling = false;

    GroupNameEditor* m_groupEditor = nullptr;
    GroupChooser* m_chooser = nullptr;
    ProductCard* m_productCard = nullptr;
    LibraryPartCard* m_partCard = nullptr;
    LibraryKindsDirectory* m_kinds = nullptr;
    EdgesDirectory* m_edges = nullptr;
    ReplacePanel* m_replace = nullptr;
};

} // namespace sarnelo::library
