// The import from the design program Инвертор: the order number from the
// file name, the thickness text, the edge thickness lookup with its log
// lines, the skipped rows, the replacement of the order's parts and the
// final message. The rows come from a stand-in of the Access reader; the
// reading of a real file is tested in test_invertor_file.cpp.

#include "ExchangeFixture.h"

#include "plugins/exchange/InvertorImport.h"

#include <gtest/gtest.h>

using namespace sarnelo;
using namespace sarnelo::exchange;
using namespace sarnelo::test;

namespace {

InvertorRow row(const QString& pos, const QString& length, const QString& width, const QString& thickness,
                QStringList edges = {}, const QString& material = "ЛДСП", const QString& colour = "Белый")
{
    while (edges.size() < 4)
        edges << QString();
    // Edges in the order X1, X2, Y1, Y2.
    return {{"Поз_", pos},        {"Обозначение", "ОБ." + pos}, {"Наименование", "Деталь " + pos},
            {"Материал", material}, {"Толщ_", thickness},        {"Цвет", colour},
            {"Длина", length},    {"Ширина", width},            {"Кол_", "2"},
            {"X1", edges[0]},     {"X2", edges[1]},             {"Y1", edges[2]},
            {"Y2", edges[3]},     {"Прим_", "не читается"}};
}

TEST(Invertor, OrderNumberAndThickness)
{
    EXPECT_EQ(invertorOrderNumber("/data/Заказ123.MDB"), "Заказ123");
    EXPECT_EQ(invertorOrderNumber("C:\\inv\\Kitchen-2023-final.MDB"), "Kitchen-20");
    EXPECT_EQ(invertorOrderNumber("INV.MDB"), "INV");
    const std::pair<const char*, int> cases[] = {{"16 мм", 16}, {"10", 10}, {"16.5", 0}, {"", 0}, {"мм", 0},
                                                 {" 18", 18}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(invertorThickness(QString::fromUtf8(text)), value) << text;
}

TEST(Invertor, RowsEdgesLogAndReplacement)
{
    ExchangeFixture w;
    w.insert("RKRM", {{"KrmName", "ПВХ 2"}, {"G3", 2}});
    w.insert("RKRM", {{"KrmName", "ПВХ 0.4"}, {"G3", 0.4}});
    w.insert("RKRM", {{"KrmName", "Без толщины"}, {"G3", 0}});
    // A part of the order entered by hand is replaced, another order's stays.
    w.part({{"CUSTNUM", "Заказ123"}, {"NP", 99}});
    w.part({{"CUSTNUM", "Другой"}, {"NP", 1}});

    // X1, X2, Y1, Y2 -> sides E, D, C, B.
    const QVector<InvertorRow> rows = {
        row("1", "600", "400", "16 мм", {"", "ПВХ 0.4", "ПВХ 2", "ПВХ 2"}),
        row("2", "500", "300", "16.5"),                     // thickness 0: skipped
        row("3", "500", "300", "16", {}, ""),               // no material: skipped
        row("4", "500", "300", "16", {}, "ЛДСП", ""),       // no décor: skipped
        row("5", "5x0", "300", "16"),                       // length not a number: skipped
        row("б/н", "700", "200", "10", {"Неизвестная", "", "", "Без толщины"}),
    };
    QStringList log;
    const int n = importInvertorRows(w.db(), "Заказ123", rows, [&](const QString& l) { log << l; });
    EXPECT_EQ(n, 2);
    EXPECT_EQ(log, (QStringList{"Импорт деталей по заказу № Заказ123", " ", "Импорт детали № 1 Деталь 1",
                                "Импорт детали № б/н Деталь б/н",
                                "Кромка по B [ Без толщины ] не учитывается Проверьте название и толщину в справочнике",
                                "Кромка по E [ Неизвестная ] не учитывается Проверьте название и толщину в справочнике"}));
    RecordSet r = w.db().select("select * from RDET where CUSTNUM = 'Заказ123' order by NBDET");
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.d("NP"), 1);
    EXPECT_EQ(r.d("G1"), 596);
    EXPECT_EQ(r.d("GD1"), 596);
    EXPECT_NEAR(r.d("G2"), 399.6, 1e-9);
    EXPECT_NEAR(r.d("GD2"), 399.6, 1e-9);
    EXPECT_EQ(r.d("KB"), 2);
    EXPECT_EQ(r.d("KC"), 2);
    EXPECT_EQ(r.d("KD"), 0.4);
    EXPECT_EQ(r.d("KE"), 0);
    EXPECT_EQ(r.str("KNB"), "ПВХ 2");
    EXPECT_EQ(r.str("KND"), "ПВХ 0.4");
    EXPECT_EQ(r.d("G3"), 16);
    EXPECT_EQ(r.str("KODAK"), "ОБ.1");
    EXPECT_EQ(r.str("PRIM"), "Деталь 1");
    EXPECT_EQ(r.str("UTK"), "0000000");
    EXPECT_EQ(r.i("CNT"), 2);
    EXPECT_EQ(r.str("NAMEVID"), "Деталь");
    r.next();
    EXPECT_EQ(r.d("NP"), 0);
    EXPECT_EQ(r.d("G1"), 700);
    EXPECT_EQ(r.d("G3"), 10);
    EXPECT_EQ(w.db().scalar("select count(*) from RDET where CUSTNUM = 'Другой'").toInt(), 1);
    EXPECT_EQ(w.db().scalar("select count(*) from RCUST where CUSTNUM = 'Заказ123'").toInt(), 1);
    EXPECT_EQ(w.db().scalar("select count(*) from RGRP where TMAT = 'ЛДСП' and MAT = 'Белый' and TIP = 0").toInt(), 2);

    EXPECT_EQ(invertorResultMessage(n, "Заказ123"),
              "Импорт деталей из файла Инвертора в Сарнело успешно завершен. Добавлено в Сарнело 2 записей по заказу № "
              "Заказ123");
    EXPECT_EQ(invertorResultMessage(0, "x"), "В файле заказа нет записей для загрузки в программу Сарнело");
}

} // namespace
