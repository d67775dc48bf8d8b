// Fuzz target: the Paradox reader on a table with its primary index and its memo file. The input
// is two lengths of two bytes each (the .DB's and the .PX's, 0 for none), the .DB, the .PX and the
// rest as the .MB (none when empty). Every value of every row is read; a refusal must name one of
// the three files.
#include "platform/db/errors.h"
#include "platform/db/paradoxfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const auto part = [&](size_t at, size_t len) {
        return QByteArray(reinterpret_cast<const char*>(data + at), qsizetype(len));
    };
    size_t at = 4;
    const size_t dbLen = std::min<size_t>(size_t(data[0] | data[1] << 8), size - at);
    const QByteArray db = part(at, dbLen);
    at += dbLen;
    const size_t pxLen = std::min<size_t>(size_t(data[2] | data[3] << 8), size - at);
    std::optional<QByteArray> px;
    if (pxLen > 0)
        px = part(at, pxLen);
    at += pxLen;
    std::optional<QByteArray> mb;
    if (at < size)
        mb = part(at, size - at);
    try {
        pel::db::ParadoxFile f = pel::db::ParadoxFile::fromBytes({QStringLiteral("T.DB"), db, px, mb, {}}, 437);
        const int fields = int(f.definition().fields.size());
        for (qint64 r = 0; r < f.rowCount(); ++r)
            for (int i = 0; i < fields; ++i) {
                try {
                    f.value(r, i);
                } catch (const pel::db::EngineError& e) {
                    if (!e.message().contains(QStringLiteral("T.MB")))
                        std::abort();
                }
            }
    } catch (const pel::db::EngineError& e) {
        const QString m = e.message();
        if (!m.contains(QStringLiteral("T.DB")) && !m.contains(QStringLiteral("T.PX")) && !m.contains(QStringLiteral("T.MB")))
            std::abort();
    }
    return 0;
}
