// SPDX-License-Identifier: GPL-3.0-or-later
#include "export/Sha256.h"

#include "export/ExportException.h"

#include <QFile>
#include <memory>
#include <new>
#include <openssl/evp.h>
#include <vector>

namespace {

// Files are read in pieces of 1 MiB, so memory stays fixed whatever the file's size.
constexpr qint64 kPiece = 1 << 20;

// The deleter lets the unique_ptr free the digest context on each early return.
struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

std::optional<QString> sha256OfFile(const QString& path, std::stop_token stop)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::vector<char> piece(kPiece);
    for (;;) {
        // The stop request is checked before each piece, so a stop takes effect within one read of
        // 1 MiB.
        if (stop.stop_requested())
            return std::nullopt;
        const qint64 n = file.read(piece.data(), kPiece);
        // A negative count is a read error and gives nothing. A count of zero is the end of the
        // file.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        EVP_DigestUpdate(context.get(), piece.data(), static_cast<std::size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    // SHA-256 yields 32 bytes, which toHex turns into the 64 lower-case digits.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

BackgroundSha256::BackgroundSha256(const QString& path)
    : thread_([this, path](std::stop_token stop) {
          // An exception escaping a jthread's function would call std::terminate. Catching
          // bad_alloc instead leaves value_ empty, so result() raises the caller's failure.
          try {
              value_ = sha256OfFile(path, stop);
          } catch (const std::bad_alloc&) {
              // no hash: the caller's failure, as for a file that cannot be read
          }
      })
{
}

QString BackgroundSha256::result(int failureTextId)
{
    // The joinable test lets result() be called twice: the second call skips the join and rereads
    // value_.
    if (thread_.joinable())
        thread_.join();
    if (!value_)
        failExport(failureTextId);
    return *value_;
}
