// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kIndentWidth = 2;

} // namespace

void JsonWriter::newLine()
{
    // The compact layout writes no line breaks or indentation at all.
    if (!indented_)
        return;
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth_ * kIndentWidth), ' ');
}

// A value right after its key gets neither a comma nor a new line. Indented, [1,2] comes out as
// "[\n  1,\n  2\n]".
void JsonWriter::beginElement()
{
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (needComma_)
        out_ += ',';
    if (depth_ > 0) // the outermost value starts the text
        newLine();
}

void JsonWriter::endContainer(char close)
{
    // Decremented first, so the closing bracket lines up with its parent's indentation.
    --depth_;
    // needComma_ is still false only when nothing was written inside, which gives "[]" or "{}".
    if (needComma_) // an empty container stays on its line
        newLine();
    out_ += close;
    // The closed container counts as an element of its parent.
    needComma_ = true;
}

void JsonWriter::scalar(const std::string& text)
{
    beginElement();
    out_ += text;
    needComma_ = true;
}

void JsonWriter::quoted(const std::string& utf8)
{
    out_ += '"';
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += c;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out_ += escaped;
        } else {
            out_ += c;
        }
    }
    out_ += '"';
}

void JsonWriter::beginContainer(const char* name, char open)
{
    // The key sets afterKey_, so the beginElement below adds no comma or line break before the
    // bracket.
    if (name)
        key(name);
    beginElement();
    out_ += open;
    ++depth_;
    needComma_ = false;
}

JsonWriter& JsonWriter::beginObject(const char* name)
{
    beginContainer(name, '{');
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    endContainer('}');
    return *this;
}

JsonWriter& JsonWriter::beginArray(const char* name)
{
    beginContainer(name, '[');
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    endContainer(']');
    return *this;
}

JsonWriter& JsonWriter::key(const char* name)
{
    beginElement();
    quoted(name);
    out_ += indented_ ? ": " : ":";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t v)
{
    scalar(std::to_string(v));
    return *this;
}

JsonWriter& JsonWriter::value(bool v)
{
    scalar(v ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::value(double v)
{
    if (!std::isfinite(v))
        return null();
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    std::string text(buffer, result.ptr);
    // Keep doubles recognisable as such ("1" would read back as an integer).
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    scalar(text);
    return *this;
}

JsonWriter& JsonWriter::value(const QString& v)
{
    beginElement();
    // toStdString gives UTF-8, which quoted passes through byte for byte.
    quoted(v.toStdString());
    needComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::null()
{
    scalar("null");
    return *this;
}
