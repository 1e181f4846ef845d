#pragma once
// The house picker "住户信息": the houses with an owner (`ADODS_fwzh`), narrowed by estate and
// building or by a text found in the house number or the owner's name.
#include <QString>
#include <QStringList>

class Dataset;
class TzavuriDMForm;

class HousePicker {
public:
    explicit HousePicker(TzavuriDMForm& dm);

    static QString allEstates();    // "所有小区"
    static QString allBuildings();  // "所有楼宇"

    Dataset* houses() const;

    // "所有小区" and every estate; "所有楼宇" and every building.
    QStringList estateChoices();
    QStringList allBuildingChoices();
    // "所有楼宇" and the buildings of the estate ("所有小区": every building).
    QStringList buildingChoices(const QString& estate);

    // Opens the list unfiltered.
    void open();
    void close();

    // Filters to the estate; returns the building choices that go with it.
    QStringList estateChanged(const QString& estate);
    // Filters to the estate (unless "所有小区") and the building (unless "所有楼宇").
    void buildingChanged(const QString& estate, const QString& building);
    // Removes the filter; a text that is not empty after trimming keeps the houses whose
    // 门牌号 or 业主姓名 contains it.
    void search(const QString& text);

    // 门牌号 and 业主姓名 of the current house; false when the list is closed or empty.
    bool currentHouse(QString* houseNumber, QString* ownerName) const;

private:
    TzavuriDMForm& dm_;
};
