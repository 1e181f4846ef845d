#pragma once
// TfcszForm "房产设置": the lookup lists, estates, buildings and houses on four tabs, with the
// dialogs that edit them.
#include "register/property_setup.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TcsszForm;
class TdrfwxxForm;
class TdryzxxForm;
class TfwxxForm;
class TlyxxForm;
class TxqxxForm;
class TzavuriDMForm;

namespace ui {
class StripedGrid;
}

class TfcszForm : public QDialog {
    Q_OBJECT
public:
    explicit TfcszForm(TzavuriDMForm& dm, QWidget* parent = nullptr);

    // What the main window does before showing the window: open the lists and grids, clear the
    // searches, choose the first lookup list and show the first tab.
    void prepare();

    PropertySetup& logic() { return logic_; }

    // Controls, for the main window and for tests.
    QTabWidget* tabs() const { return tabs_; }
    QTreeWidget* lookupTree() const { return tree_; }
    ui::StripedGrid* lookupGrid() const { return lookupGrid_; }
    ui::StripedGrid* estateGrid() const { return estateGrid_; }
    ui::StripedGrid* buildingGrid() const { return buildingGrid_; }
    ui::StripedGrid* houseGrid() const { return houseGrid_; }
    QLineEdit* buildingSearchBox() const { return buildingSearch_; }
    QLineEdit* houseSearchBox() const { return houseSearch_; }
    // A button of a tab (0-3) by its caption.
    QPushButton* button(int tab, const QString& caption) const;

    TcsszForm* lookupDialog() const { return cssz_; }
    TxqxxForm* estateDialog() const { return xqxx_; }
    TlyxxForm* buildingDialog() const { return lyxx_; }
    TfwxxForm* houseDialog() const { return fwxx_; }
    TdrfwxxForm* houseImportDialog() const { return drfwxx_; }
    TdryzxxForm* ownerImportDialog() const { return dryzxx_; }

    // The buttons' operations.
    void showLookupList(int kind);
    void addLookupItem();
    void editLookupItem();
    void deleteLookupItem();
    void addEstate();
    void editEstate();
    void deleteEstate();
    void addBuilding();
    void editBuilding();
    void deleteBuilding();
    void searchBuildings();
    void exportBuildings();
    void addHouse();
    void editHouse();
    void deleteHouse();
    void searchHouses();
    void exportHouses();
    void importHouses();  // "导入"
    void importOwners();  // "导入业主", after its question

    void done(int result) override;

private:
    QWidget* makeLookupTab();
    QWidget* makeListTab(int tab, ui::StripedGrid* grid, const QStringList& buttons, const QString& searchLabel,
                         QLineEdit** searchBox, const QStringList& extraButtons);

    PropertySetup logic_;
    QTabWidget* tabs_;
    QTreeWidget* tree_;
    ui::StripedGrid *lookupGrid_, *estateGrid_, *buildingGrid_, *houseGrid_;
    QLineEdit* buildingSearch_ = nullptr;
    QLineEdit* houseSearch_ = nullptr;
    QList<QList<QPushButton*>> buttons_;
    TcsszForm* cssz_;
    TxqxxForm* xqxx_;
    TlyxxForm* lyxx_;
    TfwxxForm* fwxx_;
    TdrfwxxForm* drfwxx_;
    TdryzxxForm* dryzxx_;
};
