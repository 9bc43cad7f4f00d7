// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <string>

// JSON text written as it is produced, members in the order given: the
// inspector's output and the clip manifest. Doubles use the shortest form
// that reads back as the same value, so every number round-trips exactly;
// a double that JSON cannot hold (NaN, infinity) is written as null.
class JsonWriter {
public:
    enum class Layout { Compact, Indented };

    explicit JsonWriter(Layout layout = Layout::Compact) : indented_(layout == Layout::Indented) {}

    JsonWriter& beginObject(const char* key = nullptr);
    JsonWriter& endObject();
    JsonWriter& beginArray(const char* key = nullptr);
    JsonWriter& endArray();
    JsonWriter& key(const char* name);
    JsonWriter& value(std::int64_t v);
    JsonWriter& value(int v) { return value(std::int64_t{v}); }
    JsonWriter& value(bool v);
    JsonWriter& value(double v);
    JsonWriter& value(const QString& v);
    JsonWriter& value(const char*) = delete; // would otherwise pass as a bool
    JsonWriter& null();
    template <class T>
    JsonWriter& field(const char* name, T v) { return key(name).value(v); }

    const std::string& text() const { return out_; }

private:
    void beginElement();
    void beginContainer(const char* key, char open);
    void endContainer(char close);
    void newLine();
    void scalar(const std::string& text);
    void quoted(const std::string& utf8);

    const bool indented_;
    std::string out_;
    int depth_ = 0;
    bool needComma_ = false; // an element precedes in the open container
    bool afterKey_ = false;  // the next value is the member a key named
};
