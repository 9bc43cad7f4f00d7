// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <vector>

// One interface picture the viewer loads by number: the size its drawing
// code expects and what it is for.
struct PictureSlot {
    int id;
    int width;
    int height;
    const char* role;
};

// Every picture the viewer loads, in manifest order.
const std::vector<PictureSlot>& pictureSlots();

// The language of the words drawn into pictures. The English pictures are
// twins of the Japanese ones, written only where the two differ.
enum class CaptionLanguage { Japanese, English };

// Collects the drawn pictures and writes them out once all are present and
// each has exactly the size its slot demands.
class SkinBook {
public:
    explicit SkinBook(CaptionLanguage language) : language_(language) {}

    // The word to draw, in the book's language.
    QString caption(const char16_t* japanese, const char16_t* english) const
    {
        return QString::fromUtf16(language_ == CaptionLanguage::English ? english : japanese);
    }

    void add(int id, const QImage& picture);
    const QImage& picture(int id) const;

    // Problems found, one line each; empty when every slot is filled correctly.
    QStringList problems() const;

    // Writes <id>.png (opaque RGB) for every slot and manifest.tsv.
    bool write(const QString& folder) const;

    // Writes <id>.png for every slot whose picture differs from the one in
    // base (the same slots in another language), and removes those of
    // earlier runs that no longer differ.
    bool writeTwins(const QString& folder, const SkinBook& base) const;

private:
    CaptionLanguage language_;
    std::map<int, QImage> pictures_;
};
