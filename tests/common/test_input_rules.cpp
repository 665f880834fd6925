// The shared rules of outside values: the count rule at its edges, the
// excerpt that quotes input in messages, and database failures told
// without the statement text.

#include "common/InputRules.h"

#include <gtest/gtest.h>

using namespace sarnelo;

TEST(InputRules, CountsAreWholeNumbersFromZeroToTheLimit)
{
    struct Case {
        const char* text;
        bool ok;
        int count;
    };
    // "12.0" and "1e3" are accepted because their values are whole numbers, and spaces around the
    // number are ignored. The refusals are a value over the limit, a negative, a fraction, a value
    // past the int range, empty text, inf, nan and a trailing unit.
    const Case cases[] = {
        {"0", true, 0},       {"100000", true, 100000}, {" 12 ", true, 12},  {"12.0", true, 12},
        {"1e3", true, 1000},  {"100001", false, 0},     {"-1", false, 0},    {"1.5", false, 0},
        {"2147483648", false, 0}, {"", false, 0},       {"inf", false, 0},   {"nan", false, 0},
        {"12 шт", false, 0},
    };
    for (const Case& c : cases) {
        // The value -7 shows whether a refused input changed the count. It must stay -7, so the
        // output is written only on success.
        int count = -7;
        QString problem;
        EXPECT_EQ(readCount(QString::fromUtf8(c.text), QStringLiteral("Количество"), &count, &problem), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(count, c.count) << c.text;
        } else {
            EXPECT_EQ(count, -7) << c.text;
            // The problem text names the field passed in and states the allowed range.
            EXPECT_TRUE(problem.startsWith("Значение поля «Количество» должно быть целым числом от 0 до 100000"))
                << problem.toStdString();
        }
    }
}

TEST(InputRules, ExcerptsAreShortAndShowControlCharactersAsCodes)
{
    EXPECT_EQ(excerpt(QStringLiteral("W980")), QStringLiteral("W980"));
    // A text longer than the given length is cut to that length and ends with an ellipsis, U+2026.
    EXPECT_EQ(excerpt(QString(5000, 'x'), 10), QString(10, 'x') + QChar(0x2026));
    // Each control character is shown as \x followed by two hex digits, so a tab becomes \x09.
    EXPECT_EQ(excerpt(QStringLiteral("a\x01" "b\tc")), QStringLiteral("a\\x01b\\x09c"));
    // Tab, LF and CR are not counted as control characters here, but DEL is.
    EXPECT_EQ(firstControlCharacter(QStringLiteral("a\tb\nc\r")), -1);
    EXPECT_EQ(firstControlCharacter(QString::fromLatin1("ab\x7f")), 2);
}

TEST(InputRules, DatabaseFailuresAreToldWithoutTheStatement)
{
    const QString sql = QStringLiteral(" [insert into RDET (G1) values (?)]");
    const struct {
        const char* driver;
        const char* reason;
    } cases[] = {
        {"database is locked Unable to fetch row", "база данных занята другой программой, повторите позже"},
        {"attempt to write a readonly database", "база данных открыта только для чтения"},
        {"database or disk is full", "на диске нет места"},
        {"file is not a database", "файл базы данных не читается или поврежден"},
        {"constraint failed", "база данных отказала в записи"},
        {"ERROR:  canceling statement due to lock timeout", "база данных занята другой программой, повторите позже"},
        {"ERROR:  deadlock detected", "база данных занята другой программой, повторите позже"},
        {"server closed the connection unexpectedly", "нет связи с сервером базы данных"},
        {"no connection to the server", "нет связи с сервером базы данных"},
    };
    for (const auto& c : cases) {
        // The driver text comes after the "Ошибка запроса: " prefix, and the bracketed statement
        // follows it. The statement must be left out of the result.
        const QString m = databaseFailureMessage(QStringLiteral("Ошибка запроса: ") + QString::fromUtf8(c.driver) + sql,
                                                 QStringLiteral("данные файла не записаны"));
        // Each failure comes out as the same prefix, then the known reason, then the tail given by
        // the caller.
        EXPECT_EQ(m, QStringLiteral("Ошибка базы данных: %1; данные файла не записаны").arg(QString::fromUtf8(c.reason)));
    }
}

// Every window shows a database error through one rule: a refusal of the
// database itself loses its statement, the program's own words stay.
TEST(InputRules, DatabaseErrorsShownToTheUser)
{
    // Texts that start with the query or transaction prefix are rewritten; a disk I/O error is
    // read as a damaged file. Any other text is shown unchanged.
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"Ошибка запроса: database is locked [update RDET set CNT = ? where NBDET = ?]",
         "Ошибка базы данных: база данных занята другой программой, повторите позже; деталь не записана"},
        {"Не удалось начать транзакцию: database is locked",
         "Ошибка базы данных: база данных занята другой программой, повторите позже; деталь не записана"},
        {"Не удалось завершить транзакцию: disk I/O error",
         "Ошибка базы данных: файл базы данных не читается или поврежден; деталь не записана"},
        {"Значение \"abc\" не является числом (поле CNT)", "Значение \"abc\" не является числом (поле CNT)"},
        {"Нет текущей записи", "Нет текущей записи"},
        // Only the start marks the layer's refusal.
        {"Деталь: Ошибка запроса: X", "Деталь: Ошибка запроса: X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(databaseErrorText(QString::fromUtf8(c.message), QStringLiteral("деталь не записана")),
                  QString::fromUtf8(c.shown))
            << c.message;
    // Without a tail argument, the phrase "команда не выполнена" is used.
    EXPECT_EQ(databaseErrorText(QStringLiteral("Ошибка запроса: constraint failed [insert into RGRP]")),
              QStringLiteral("Ошибка базы данных: база данных отказала в записи; команда не выполнена"));
}
