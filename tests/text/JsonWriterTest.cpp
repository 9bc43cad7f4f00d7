// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/JsonWriter.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>

namespace {

// What Qt's parser, which we did not write, reads from the text.
QJsonDocument parsed(const JsonWriter& json)
{
    // EXPECT rather than ASSERT, so a parse error is reported and the possibly empty document is
    // still returned for the caller's checks.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json.text()), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " in " << json.text();
    return document;
}

void writeNested(JsonWriter& json)
{
    // Each separator case is exercised: commas after keyed scalars, after an empty array and after
    // a nested object, and keyless values inside an array.
    json.beginObject().field("n", 1).field("flag", false);
    json.beginArray("empty").endArray();
    json.beginObject("inner").field("s", QStringLiteral("x")).endObject();
    json.beginArray("list");
    // Inside an array no key is given: an empty object, a number and null follow one another, then
    // a nested array.
    json.beginObject().endObject().value(2).null();
    json.beginArray().value(3).endArray();
    json.endArray().endObject();
}

} // namespace

TEST(JsonWriter, CommasAndNestingInBothLayouts)
{
    JsonWriter compact;
    writeNested(compact);
    // The compact layout puts no spaces after colons or commas, and empty containers come out as
    // {} and [].
    EXPECT_EQ(compact.text(), R"({"n":1,"flag":false,"empty":[],"inner":{"s":"x"},"list":[{},2,null,[3]]})");

    JsonWriter indented(JsonWriter::Layout::Indented);
    writeNested(indented);
    // The indented layout uses two spaces per level and ": " after keys. Empty containers stay on
    // one line, while a non-empty array opens a new line for each element.
    EXPECT_EQ(indented.text(), "{\n"
                               "  \"n\": 1,\n"
                               "  \"flag\": false,\n"
                               "  \"empty\": [],\n"
                               "  \"inner\": {\n"
                               "    \"s\": \"x\"\n"
                               "  },\n"
                               "  \"list\": [\n"
                               "    {},\n"
                               "    2,\n"
                               "    null,\n"
                               "    [\n"
                               "      3\n"
                               "    ]\n"
                               "  ]\n"
                               "}");
    // Both layouts must parse to the same document, so the layout changes only whitespace.
    EXPECT_EQ(parsed(indented), parsed(compact));
}

TEST(JsonWriter, StringsAndKeysReadBackAsWritten)
{
    // The cases cover escaping of quotes and backslashes, control characters that JSON must
    // escape, non-ASCII text, and the empty string as both key and value.
    const QString cases[] = {
        QStringLiteral("plain"),
        QStringLiteral("quote \" and backslash \\"),
        QStringLiteral("controls \n\t\r\x01\x1f end"),
        QStringLiteral("/media/SD/走行 0001_001.DAT"),
        QString(),
    };
    JsonWriter json;
    json.beginObject();
    for (const QString& text : cases)
        json.key(text.toStdString().c_str()).value(text);
    json.endObject();
    const QJsonObject object = parsed(json).object();
    // Equal sizes show that no two keys collapsed into one after escaping, the empty key included.
    EXPECT_EQ(object.size(), static_cast<qsizetype>(std::size(cases)));
    for (const QString& text : cases)
        EXPECT_EQ(object[text].toString(), text) << text.toStdString();
}

TEST(JsonWriter, NumbersRoundTripExactly)
{
    // The values include a negative zero, a huge exponent, the smallest normal double, and
    // 0.30000000000000004, which needs 17 significant digits to come back unchanged.
    const double doubles[] = {0.1, -2.5, 1.0, -0.0, 1e300, 2.2250738585072014e-308, 0.30000000000000004, 9.80665};
    JsonWriter json;
    json.beginArray();
    for (const double d : doubles)
        json.value(d);
    // 9007199254740993 is 2^53 + 1, so it survives only if it is written as an integer. The
    // minimum int64 checks the sign on the widest magnitude.
    json.value(std::int64_t{9007199254740993}).value(std::numeric_limits<std::int64_t>::min());
    json.endArray();

    const QJsonArray array = parsed(json).array();
    ASSERT_EQ(array.size(), static_cast<qsizetype>(std::size(doubles)) + 2);
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_EQ(array[static_cast<qsizetype>(i)].toDouble(), doubles[i]) << i;
    EXPECT_EQ(array[std::size(doubles)].toInteger(), 9007199254740993); // beyond a double's exact integers
    EXPECT_EQ(array[std::size(doubles) + 1].toInteger(), std::numeric_limits<std::int64_t>::min());
    // A whole double stays a double for readers that tell them apart.
    EXPECT_NE(json.text().find("1.0,"), std::string::npos) << json.text();
}

TEST(JsonWriter, DoublesJsonCannotHoldAreNull)
{
    JsonWriter json;
    json.beginArray()
        .value(std::numeric_limits<double>::quiet_NaN())
        .value(std::numeric_limits<double>::infinity())
        .value(-std::numeric_limits<double>::infinity())
        .endArray();
    // NaN and the infinities have no JSON number form, so each one becomes null.
    EXPECT_EQ(json.text(), "[null,null,null]");
}
