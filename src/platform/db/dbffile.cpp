/*
 * Reads and writes dBase tables straight through a file descriptor; shapelib serves to lay down a
 * new, empty table. Opening checks the header and keeps the field layout, after which a record's
 * place follows by arithmetic, while the record count is read from the disk again each time.
 * Changes to an existing table run inside locked(), which takes the header lock, makes sure the
 * path still names the open file, runs the change and then updates the header if the change asks
 * for it. Packing, clearing and restoring put another file under the same name, so they end by
 * opening the table again.
 */
#include "platform/db/dbffile.h"

#include "platform/db/busywait.h"
#include "platform/db/codepage.h"
#include "platform/db/errors.h"
#include "platform/db/heldtablefile.h"
#include "platform/db/storage.h"
#include "platform/text/systemerrors.h"
#include "platform/text/textfile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <shapefil.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace pel::db {

namespace {

// shapelib creates new files; it reports through hooks without a user pointer: the last error and
// the file to create are kept per thread for the call in progress.
thread_local QString tlsError;
thread_local QByteArray tlsTarget; // the real file name behind shapelib's "<base>.dbf"
// DBFUpdateHeader gives no result, so this flag is how a failed flush in hookFlush gets back to
// create, which clears it just before writing the header and looks at it after the close.
thread_local bool tlsFlushFailed = false;

// The point counts only when it lies after the last slash, so a point in a folder name is left
// alone: "/a.b/kassa" has its point at 2 and its slash at 4 and comes back whole.
QByteArray withoutExtension(const QByteArray& name) {
    const qsizetype dot = name.lastIndexOf('.');
    const qsizetype slash = name.lastIndexOf('/');
    return dot > slash ? name.left(dot) : name;
}

// shapelib builds the name itself from the base name plus ".dbf" or ".DBF", so a file named
// "Kassa.Dbf" (or with any other extension) would not be found; send it to the real file.
SAFile hookOpen(const char* name, const char* access) {
    QByteArray n(name);
    // With the target "/d/Kassa.Dbf" shapelib asks for "/d/Kassa.dbf"; both are "/d/Kassa" without
    // extension, so the real name is opened. A name with another extension, such as a .cpg, fails
    // the test and is opened as asked.
    if (!tlsTarget.isEmpty() && n.toLower().endsWith(".dbf") &&
        withoutExtension(n) == withoutExtension(tlsTarget))
        n = tlsTarget;
    return reinterpret_cast<SAFile>(std::fopen(n.constData(), access));
}

// A write counts as done only when it is on the disk.
int hookFlush(SAFile file) {
    // fflush hands the C library's buffer to the system and fsync then takes it to the disk; fsync
    // alone would miss bytes still buffered in the process.
    auto* fp = reinterpret_cast<FILE*>(file);
    int r = std::fflush(fp);
    if (r == 0)
        r = ::fsync(fileno(fp));
    if (r != 0)
        tlsFlushFailed = true;
    return r;
}

void hookError(const char* message) {
    tlsError = QString::fromLocal8Bit(message);
}

// Starts from shapelib's defaults, so that its own read, write, seek and close functions go on
// working with the FILE* that hookOpen returns.
SAHooks hooks() {
    SAHooks h;
    SASetupDefaultHooks(&h);
    h.FOpen = hookOpen;
    h.FFlush = hookFlush;
    h.Error = hookError;
    return h;
}

// Sets the redirect for one shapelib create.
struct TargetScope {
    explicit TargetScope(const QString& path) {
        tlsTarget = QFile::encodeName(path);
        tlsError.clear();
    }
    // Ends the redirect, so that a later shapelib call on this thread opens the name it asks for.
    // The error text stays until the next scope begins.
    ~TargetScope() { tlsTarget.clear(); }
};

QString detail() {
    return tlsError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(tlsError);
}

QString fileName(const QString& path) {
    return QFileInfo(path).fileName();
}

QString systemError(int error) {
    return pel::text::errnoText(error);
}

// ---------------------------------------------------------------------------------------------
// Code pages

// The first line of the .cpg file beside the table, in any case of its extension.
QString cpgFileText(const QString& path) {
    const QFileInfo info(path);
    const QDir dir = info.absoluteDir();
    // QDir matches names without regard to case unless told otherwise, which is how KASSA.CPG is
    // found beside kassa.dbf. An empty result, for a missing file or one that cannot be opened,
    // makes readHeader fall back on the code page byte in the header.
    const QStringList found =
        dir.entryList({info.completeBaseName() + QStringLiteral(".cpg")}, QDir::Files | QDir::Hidden);
    if (found.isEmpty())
        return {};
    QFile f(dir.filePath(found.first()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readLine(200)).trimmed();
}

// ---------------------------------------------------------------------------------------------
// The file itself

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    // Moving leaves -1 behind, so a descriptor has one owner and is closed once; a second close
    // could hit an unrelated file that was given the same number meanwhile.
    Descriptor(Descriptor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& o) noexcept {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// Whole reads and writes at a place in the file; false (with errno) on a failure or a short read.
bool readAt(int fd, char* buffer, qint64 n, qint64 at) {
    // pread may deliver less than was asked without that being an error, so the loop goes on with
    // the rest: after 60 of 100 bytes it asks for 40 more, 60 further on.
    while (n > 0) {
        const ssize_t r = ::pread(fd, buffer, size_t(n), off_t(at));
        if (r < 0 && errno == EINTR)
            continue;
        // At the end of the file pread returns 0 and leaves errno alone; setting it to 0 tells a
        // file that is too short apart from a real read error.
        if (r <= 0) {
            if (r == 0)
                errno = 0;
            return false;
        }
        buffer += r;
        n -= r;
        at += r;
    }
    return true;
}

bool writeAt(int fd, const char* buffer, qint64 n, qint64 at) {
    while (n > 0) {
        const ssize_t r = ::pwrite(fd, buffer, size_t(n), off_t(at));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        buffer += r;
        n -= r;
        at += r;
    }
    return true;
}

// fdatasync covers all changed data of the file, not just the last write, and also a grown file
// size, without which appended bytes could not be read back. A changed record therefore reaches
// the disk with the sync in writeHeader.
bool synced(int fd) {
    return ::fdatasync(fd) == 0;
}

// Programs that share dBase files lock bytes far beyond the data, where no record lies, so that
// readers are never shut out; the area starts at 1,000,000,000 (where Clipper's locks begin). Its
// first byte guards the header: a writer holds it from reading the record count until the count
// it wrote is on the disk. Locks are taken per open file (OFD locks): two handles in one process
// exclude each other as two processes do, and closing another handle of the file keeps them.
constexpr off_t kHeaderLockOffset = 1000000000;

// Holds that one byte for the lifetime of the object. The constructor does not throw when the lock
// fails: held(), busy() or a nonzero error() tells the outcome. The descriptor is borrowed and has
// to stay open until the lock is released.
class HeaderLock {
public:
    // type F_WRLCK to write, F_RDLCK to read. Waits in short sleeps up to `waitMs`.
    HeaderLock(int fd, short type, int waitMs) : fd_(fd) {
        // The lock is tried before the clock is looked at, so a wait of 0 ms still makes one
        // attempt. EAGAIN and EACCES mean that another holds the byte, EINTR that a signal came in
        // between; other errors end the wait at once, as time would not cure them. The sleep
        // varies from 200 to 999 microseconds, so that waiting programs do not keep retrying in
        // step.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (set(type)) {
                held_ = true;
                return;
            }
            if (errno != EAGAIN && errno != EACCES && errno != EINTR) {
                error_ = errno;
                return;
            }
            if (waited.elapsed() >= waitMs) {
                busy_ = true;
                return;
            }
            ::usleep(200 + QRandomGenerator::global()->bounded(800));
        }
    }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;
    ~HeaderLock() { release(); }

    bool held() const { return held_; }
    bool busy() const { return busy_; }
    int error() const { return error_; }
    void release() {
        if (held_)
            set(F_UNLCK);
        held_ = false;
    }

private:
    bool set(short type) {
        // The braces zero the whole struct, which matters for l_pid: an OFD lock is refused unless
        // it is 0.
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = kHeaderLockOffset;
        fl.l_len = 1;
        return ::fcntl(fd_, F_OFD_SETLK, &fl) == 0;
    }
    int fd_;
    bool held_ = false, busy_ = false;
    int error_ = 0;
};

// Only the end is trimmed, because that is where a character field is padded; blanks at the front
// belong to the text.
QString rightTrimmed(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == u'\0'))
        --n;
    return s.left(n);
}

// A number as dBase writes it: optional sign, digits with at most one point, optional exponent.
bool isNumberText(const QByteArray& t) {
    qsizetype i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        ++i;
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= '0' && t[i] <= '9')
            ++digits;
        else if (t[i] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            ++i;
        const qsizetype from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == from)
            return false;
    }
    return i == t.size();
}

} // namespace

// The open table: its descriptor plus the layout readHeader took from the file. fields and offsets
// run in parallel, and an offset counts from the start of the record, where byte 0 is the deletion
// mark. Fields of widths 10 and 8 thus get offsets 1 and 11 in a record of 19 bytes.
struct DbfFile::Impl {
    QString path;
    bool readOnly = true; // as opened: a file or folder that cannot be written opens read-only
    Descriptor fd;
    QList<DbfField> fields;
    QList<int> offsets;
    int recordLength = 0;
    int headerLength = 0;
    QString codePage;
    Codec codec;

    EngineError damaged(const QString& why) const {
        return EngineError(QStringLiteral("Het dBase-bestand %1 is beschadigd: %2.").arg(path, why));
    }

    void close() { fd.reset(); }

    // File access asks for the descriptor here, so that a closed table, or one whose reopening
    // failed, gives a clear message instead of passing -1 to a system call.
    int descriptor() const {
        if (!fd)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 is gesloten.").arg(path));
        return fd.get();
    }

    // Opens the file, for writing when asked and the file and its folder allow it, and reads its
    // header.
    void openFile(bool write) {
        close();
        const QByteArray name = QFile::encodeName(path);
        readOnly = !write;
        int f = -1;
        if (write) {
            // Only a refusal for lack of rights falls back on reading. Another failure, such as a
            // missing file, leaves readOnly false, skips the second open and is reported with its
            // own errno.
            f = ::open(name.constData(), O_RDWR | O_CLOEXEC);
            if (f < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
                readOnly = true;
            // A write-protected folder makes the table read-only, as it does a .db table.
            else if (f >= 0 &&
                     ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 W_OK, AT_EACCESS) != 0)
                readOnly = true;
        }
        if (f < 0 && readOnly)
            f = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (f < 0)
            throw EngineError(
                QStringLiteral("Het bestand %1 kan niet gelezen worden: %2.").arg(path, systemError(errno)));
        // The descriptor gets its owner before the header is looked at, so an exception from
        // readHeader does not leak it.
        fd = Descriptor(f);
        readHeader();
    }

    // Reads and checks the header ourselves, so that a foreign or damaged file gives a clear
    // message. An append of another program in progress is waited for (briefly): its record
    // count and its records then agree.
    void readHeader() {
        const int f = descriptor();
        HeaderLock shared(f, F_RDLCK, 2000);
        struct stat st {};
        if (::fstat(f, &st) != 0)
            throw EngineError(
                QStringLiteral("Het bestand %1 kan niet gelezen worden: %2.").arg(path, systemError(errno)));
        const qint64 size = st.st_size;
        auto notDbf = [&]() { return EngineError(QStringLiteral("%1 is geen dBase-bestand.").arg(path)); };
        QByteArray head(32, '\0');
        if (!readAt(f, head.data(), 32, 0))
            throw notDbf();
        // char may be signed, so header bytes go through quint8; a version byte of 0x83 would
        // otherwise become negative and match nothing in the list.
        const auto u8 = [&](int i) { return quint8(head[i]); };
        static const quint8 versions[] = {0x02, 0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43,
                                          0x63, 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xF5, 0xFB};
        if (std::find(std::begin(versions), std::end(versions), u8(0)) == std::end(versions))
            throw notDbf();
        // Numbers in the header have their lowest byte first: the bytes 2C 01 00 00 give 0x2C + (1
        // << 8) = 300 records. The top byte is widened to quint32 before the shift, as shifting it
        // by 24 in an int could run into the sign bit.
        const quint32 records = u8(4) | (u8(5) << 8) | (u8(6) << 16) | (quint32(u8(7)) << 24);
        const int hl = u8(8) | (u8(9) << 8);
        const int rl = u8(10) | (u8(11) << 8);
        // A header takes at least 33 bytes: the fixed 32 and the '\r' that ends the field
        // descriptions. This also keeps the size of the buffer for the descriptions above zero.
        if (u8(2) > 12 || u8(3) > 31 || hl < 33 || rl < 1)
            throw notDbf();
        if (hl > size)
            throw damaged(QStringLiteral("de kop is onvolledig"));
        QByteArray descriptors(hl - 32, '\0');
        if (!readAt(f, descriptors.data(), descriptors.size(), 32))
            throw damaged(QStringLiteral("de kop is onvolledig"));
        QList<DbfField> found;
        QList<int> at;
        int width = 0;
        // Each field description takes 32 bytes and a '\r' in the place of the next one ends the
        // list. Running off the buffer, or a name that starts with NUL, means the end mark was
        // missed, and the table is refused rather than read with an invented layout.
        for (int d = 0;; d += 32) {
            if (d >= descriptors.size())
                throw damaged(QStringLiteral("de veldbeschrijvingen zijn onleesbaar"));
            if (descriptors[d] == '\r')
                break;
            if (d + 32 > descriptors.size() || descriptors[d] == '\0')
                throw damaged(QStringLiteral("de veldbeschrijvingen zijn onleesbaar"));
            const QByteArray desc = descriptors.mid(d, 32);
            DbfField field;
            const QByteArray rawName = desc.left(11);
            field.name = pel::text::fromCp1252(rawName.left(rawName.indexOf('\0'))).trimmed();
            field.type = desc[11];
            field.width = quint8(desc[16]);
            field.decimals = quint8(desc[17]);
            // With 44 in the width byte and 1 in the decimals byte the field is 44 + (1 << 8) =
            // 300 characters wide.
            if (field.type == 'C') { // character fields past 255 keep the high byte in place of decimals
                field.width |= field.decimals << 8;
                field.decimals = 0;
            }
            if (field.width == 0)
                throw damaged(QStringLiteral("veld '%1' heeft breedte 0").arg(field.name));
            // The offset is taken before this field's own width is added, so width is still the
            // sum of the fields before it.
            at.append(1 + width); // after the deletion mark
            width += field.width;
            found.append(field);
        }
        if (found.isEmpty())
            throw damaged(QStringLiteral("het bestand heeft geen velden"));
        // Every offset and record position rests on this sum; if it were off by one byte, each
        // field would be read and written partly over its neighbour. With at least one field, none
        // of width 0, a record is at least 2 bytes long.
        if (width + 1 != rl)
            throw damaged(QStringLiteral("de velden en de wismarkering (samen %1 tekens) komen niet "
                                         "overeen met de recordlengte (%2)")
                              .arg(width + 1)
                              .arg(rl));
        // A header of 97 bytes and 5 records of 20 need at least 197 bytes. More is accepted,
        // since an end mark or a record that is not yet counted may follow. The sum is made in 64
        // bits, as the count alone can fill 32.
        if (qint64(hl) + qint64(records) * rl > size)
            throw damaged(QStringLiteral("er ontbreken records (%1 verwacht)").arg(records));
        // The layout is taken over only once all checks have passed, so a refused header never
        // leaves half of a new layout mixed with the old.
        fields = found;
        offsets = at;
        headerLength = hl;
        recordLength = rl;
        // The .cpg file goes before the header's own byte 29, which counts only when that file is
        // absent or empty. A byte of 87 gives "LDID/87", the same name that create passes to
        // shapelib.
        codePage = cpgFileText(path);
        if (codePage.isEmpty() && u8(29) != 0)
            codePage = QStringLiteral("LDID/%1").arg(u8(29));
        codec = codecFor(codePage);
    }

    // The record count in the header as it is now. A reader takes it limited to the records the
    // file holds (an append of a program that writes the count first may be halfway); a writer,
    // holding the lock, finds the two agree or the file damaged.
    int storedCount(bool writing = false) const {
        const int f = descriptor();
        uchar b[4];
        struct stat st {};
        if (!readAt(f, reinterpret_cast<char*>(b), 4, 4) || ::fstat(f, &st) != 0)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet gelezen worden: %2.")
                                  .arg(path, systemError(errno)));
        const qint64 stated = b[0] | (b[1] << 8) | (b[2] << 16) | (qint64(b[3]) << 24);
        // The division drops what does not fill a record, such as the end mark: (198 - 97) / 20
        // gives 5 records of 20 bytes. If the header already states 6, a reader gets 5 and never
        // touches the unfinished record, while a writer is refused.
        const qint64 held = (qint64(st.st_size) - headerLength) / recordLength;
        if (writing && stated > held)
            throw damaged(QStringLiteral("er ontbreken records (%1 verwacht)").arg(stated));
        return int(std::clamp<qint64>(std::min(stated, held), 0, std::numeric_limits<int>::max()));
    }

    // True when the path now names another file than the one open (another program rewrote it).
    bool replaced() const {
        struct stat mine {
        }, now{};
        // A path that can no longer be looked up counts as replaced too; the reopening in locked()
        // then reports why. Device and inode are compared together, because an inode number is
        // unique only within one file system.
        if (::fstat(descriptor(), &mine) != 0 || ::stat(QFile::encodeName(path).constData(), &now) != 0)
            return true;
        return mine.st_ino != now.st_ino || mine.st_dev != now.st_dev;
    }

    void requireWritable() const {
        if (readOnly)
            throw EngineError(
                QStringLiteral("Tabel '%1' kan niet worden gewijzigd (alleen lezen)").arg(fileName(path)));
    }

    // Record numbers start at 0 in the code and at 1 in the messages, hence the + 1 here and in
    // the other errors.
    void requireRecord(int record, int limit) const {
        if (record < 0 || record >= limit)
            throw EngineError(
                QStringLiteral("Record %1 bestaat niet in %2.").arg(record + 1).arg(fileName(path)));
    }

    // Widened before multiplying, as a table can pass 2 GB. With a header of 97 bytes and records
    // of 20, record 3 starts at 97 + 3 * 20 = 157.
    qint64 recordAt(int record) const { return headerLength + qint64(record) * recordLength; }

    // The count is read anew for each record, so one that another program appended after opening
    // can be read without reopening the table.
    QByteArray rawRecord(int record) const {
        requireRecord(record, storedCount());
        QByteArray raw(recordLength, '\0');
        if (!readAt(descriptor(), raw.data(), recordLength, recordAt(record)))
            throw EngineError(
                QStringLiteral("Record %1 van %2 is niet te lezen.").arg(record + 1).arg(fileName(path)));
        return raw;
    }

    [[noreturn]] void writeFailed(int error) const {
        if (error == ENOSPC || error == EDQUOT)
            throw EngineError(
                QStringLiteral("De schijf is vol; tabel '%1' is niet gewijzigd").arg(fileName(path)));
        throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet bijgewerkt worden: %2.")
                              .arg(path, systemError(error)));
    }

    // Runs one write under the header lock: `write` gets the record count as the header states it
    // now and returns the count to write back (nullopt: the header stays as it is). A file that
    // another program replaced meanwhile (a pack) is opened again; a write to a record of the old
    // file is then refused, as its record numbers may have moved.
    void locked(bool append, const std::function<std::optional<int>(int)>& write) {
        requireWritable();
        for (;;) {
            // Declared inside the loop, so that each turn locks the file that is open at that
            // moment and each way out, an exception included, lets go of it.
            HeaderLock lock(descriptor(), F_WRLCK, kBusyWaitMs);
            if (lock.busy())
                throw EngineError(
                    QStringLiteral(
                        "Tabel '%1' is bezet door een andere gebruiker; probeer het later nog eens")
                        .arg(fileName(path)));
            if (!lock.held())
                throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet vergrendeld worden: %2.")
                                      .arg(path, systemError(lock.error())));
            if (replaced()) {
                // The lock must go first: openFile closes this descriptor, and a release after
                // that would act on a number that is closed or already belongs to another file.
                lock.release();
                openFile(true);
                requireWritable();
                // An append names no existing record, so it can safely go round again and lock the
                // new file. The loop is needed because that file may in turn have been replaced
                // before its lock was obtained.
                if (!append)
                    throw EngineError(
                        QStringLiteral("Het dBase-bestand %1 is intussen door een ander programma "
                                       "herschreven; lees de gegevens opnieuw.")
                            .arg(path));
                continue;
            }
            // The count is read only now, under the lock and from the file known to be current; a
            // count from before the wait could make two programs append at the same place.
            const std::optional<int> count = write(storedCount(true));
            if (count)
                writeHeader(*count);
            return;
        }
    }

    // The header's date of the last change and its record count, on the disk before it returns.
    void writeHeader(int count) {
        const QDate today = QDate::currentDate();
        // The seven bytes go to offset 1 in one write: year since 1900, month, day, then the count
        // with its lowest byte first. In 2024 the year byte is 124, and a count of 300 becomes 2C
        // 01 00 00.
        char b[7] = {char(today.year() - 1900), char(today.month()), char(today.day())};
        for (int i = 0; i < 4; ++i)
            b[3 + i] = char((quint32(count) >> (8 * i)) & 0xFF);
        if (!writeAt(descriptor(), b, sizeof b, 1) || !synced(descriptor()))
            writeFailed(errno);
    }

    // A number field holding something else than a number raises an error naming the field.
    QVariant decode(const QByteArray& raw, int i, int record) const {
        // An invalid QVariant stands for "no value". The types that encode cannot write also come
        // out that way, so a record that was read can be handed back to store without being
        // refused for those fields.
        const DbfField& f = fields[i];
        const QByteArray bytes = raw.mid(offsets[i], f.width);
        switch (f.type) {
        case 'C': {
            const QString s = rightTrimmed(codec.decode(bytes));
            return s.isEmpty() ? QVariant() : QVariant(s);
        }
        case 'N':
        case 'F': {
            QByteArray t = QByteArray(bytes).replace('\0', ' ').trimmed(); // some programs blank with NULs
            t.replace(',', '.');
            // Blank, a number too wide for the field ("***") or a sign or point alone: no value.
            if (t.isEmpty() || t.startsWith('*') || t == "." || t == "-" || t == "+")
                return {};
            if (!isNumberText(t))
                throw EngineError(
                    QStringLiteral("Het dBase-bestand %1 is beschadigd: veld '%2' van record %3 bevat "
                                   "'%4', geen getal.")
                        .arg(path, f.name)
                        .arg(record + 1)
                        .arg(QString::fromLatin1(bytes.trimmed())));
            bool ok = false;
            if (f.type == 'N' && f.decimals == 0) {
                // Whole numbers are read as integers first, because a double is exact only up to
                // 2^53. Notations that toLongLong does not take, such as "12.0" or "1e3", go
                // through a double and are rounded.
                const qint64 n = t.toLongLong(&ok);
                if (ok)
                    return QVariant(n);
                const double d = t.toDouble(&ok);
                return ok ? QVariant(qint64(std::llround(d))) : QVariant();
            }
            const double d = t.toDouble(&ok);
            return ok ? QVariant(d) : QVariant();
        }
        case 'L':
            // A '?', which encode writes for an empty value, and a blank both end in the default:
            // unknown, which is not the same as false.
            switch (bytes.isEmpty() ? ' ' : bytes[0]) {
            case 'T':
            case 't':
            case 'Y':
            case 'y':
                return true;
            case 'F':
            case 'f':
            case 'N':
            case 'n':
                return false;
            default:
                return {};
            }
        case 'D': {
            // Eight characters are needed, as in "20240305". Blanks give no value, and so does a
            // date that does not exist, such as "20240230"; unlike a damaged number, neither
            // raises an error.
            const QByteArray t = bytes.trimmed();
            if (t.size() != 8)
                return {};
            const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        default:
            return {};
        }
    }

    // The inverse of decode. For a type that writable() accepts the result has to be exactly as
    // wide as the field, since store puts it over that many bytes of the record; for other types
    // it is empty and store leaves it out. A value that cannot be kept raises a ValidationError
    // through refuse.
    QByteArray encode(const QVariant& v, int i) const {
        const DbfField& f = fields[i];
        const bool null = !v.isValid() || v.isNull();
        auto refuse = [&](const QString& what) { throw ValidationError(what); };
        switch (f.type) {
        case 'C': {
            if (null)
                return QByteArray(f.width, ' ');
            const QString text = QString(v.toString()).replace(QChar(u'\0'), u' ');
            QStringList missing;
            QByteArray b = codec.encode(text, &missing);
            if (!missing.isEmpty()) // never a '?' in its place
                refuse(QStringLiteral("Veld '%1' kan \"%2\" niet bewaren: de codetabel %3 van %4 heeft geen "
                                      "teken voor '%5'.")
                           .arg(f.name, text, QString::fromLatin1(codec.name), fileName(path),
                                missing.join(QStringLiteral("', '"))));
            // Width is counted in encoded bytes, not in characters. Text that is too long goes
            // through fitted instead of being refused as a number is; leftJustified only pads and
            // does not shorten, so fitted has to deliver no more than the width.
            if (b.size() > f.width)
                b = codec.fitted(text, f.width);
            return b.leftJustified(f.width, ' ');
        }
        case 'N':
        case 'F': {
            if (null)
                return QByteArray(f.width, ' ');
            QString text;
            bool integral = false;
            qint64 n = 0;
            double d = 0;
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::ULong:
                n = v.toLongLong();
                integral = true;
                break;
            case QMetaType::ULongLong:
            case QMetaType::Double:
            case QMetaType::Float:
                d = v.toDouble();
                break;
            // Text may use a decimal comma: "12,5" is read as 12.5. "1.234,5" becomes "1.234.5"
            // and is refused, so thousands separators are not accepted. A boolean also lands here
            // and is refused, because its text is "true" or "false".
            default: {
                bool ok = false;
                QString s = v.toString().trimmed();
                s.replace(u',', u'.');
                n = s.toLongLong(&ok);
                integral = ok;
                if (!ok)
                    d = s.toDouble(&ok);
                if (!ok)
                    refuse(QStringLiteral("'%1' is geen getal voor veld '%2'.").arg(v.toString(), f.name));
            }
            }
            if (!integral && !std::isfinite(d))
                refuse(QStringLiteral("'%1' is geen getal voor veld '%2'.").arg(v.toString(), f.name));
            // An integer for a field without decimals never passes through a double, so all its
            // digits survive. A fraction is rounded with halves away from zero, as decode does:
            // 2.5 gives "3", and -0.3 gives "0" without a sign.
            if (integral && f.decimals == 0)
                text = QString::number(n);
            else if (f.decimals == 0)
                text = QString::number(double(std::llround(d)), 'f', 0);
            else
                text = QString::number(integral ? double(n) : d, 'f', f.decimals);
            // A number is refused rather than cut, as losing a digit would store another number.
            // Sign and point take up places too: 1234.5 with 2 decimals is "1234.50", 7
            // characters, and does not fit in a width of 6.
            if (text.size() > f.width)
                refuse(QStringLiteral("%1 past niet in veld '%2' (%3 posities).")
                           .arg(text, f.name)
                           .arg(f.width));
            return text.toLatin1().rightJustified(f.width, ' ');
        }
        case 'L':
            if (null)
                return QByteArray(1, '?').leftJustified(f.width, ' ');
            return QByteArray(1, v.toBool() ? 'T' : 'F').leftJustified(f.width, ' ');
        case 'D': {
            if (null)
                return QByteArray(f.width, ' ');
            QDate d;
            if (v.typeId() == QMetaType::QDate)
                d = v.toDate();
            else if (v.typeId() == QMetaType::QDateTime)
                d = v.toDateTime().date();
            else {
                // Text is tried as an ISO date first, such as "2024-03-05", and then with the day
                // in front, such as "5-3-2024".
                const QString s = v.toString().trimmed();
                d = QDate::fromString(s, Qt::ISODate);
                if (!d.isValid())
                    d = QDate::fromString(s, QStringLiteral("d-M-yyyy"));
            }
            if (!d.isValid())
                refuse(
                    QStringLiteral("'%1' is geen geldige datum voor veld '%2'.").arg(v.toString(), f.name));
            return d.toString(QStringLiteral("yyyyMMdd")).toLatin1().leftJustified(f.width, ' ');
        }
        default:
            if (!null)
                refuse(QStringLiteral("Veld '%1' (type %2) kan niet geschreven worden.")
                           .arg(f.name, QChar::fromLatin1(f.type)));
            return {};
        }
    }

    // Whether the record holds this value already (a damaged value is never the same).
    bool sameValue(const QByteArray& raw, int i, int record, const QVariant& value) const {
        // Values are compared, not bytes: a field holding "007" equals 7 and keeps its zeros. As a
        // damaged number counts as different, writing the record replaces it with the new value.
        try {
            return compareValues(decode(raw, i, record), value) == 0;
        } catch (const EngineError&) {
            return false;
        }
    }

    static bool writable(char type) {
        return type == 'C' || type == 'N' || type == 'F' || type == 'L' || type == 'D';
    }

    // Writes the values to the record (append: a new record after the last); returns its number.
    int store(int record, bool append, const QVariantList& values) {
        requireWritable();
        if (values.size() != fields.size())
            throw EngineError(QStringLiteral("%1 waarden voor %2 velden van %3.")
                                  .arg(values.size())
                                  .arg(fields.size())
                                  .arg(fileName(path)));
        // Every value is checked before the file is touched: a refused one leaves it alone.
        QList<QByteArray> bytes;
        for (int i = 0; i < fields.size(); ++i)
            bytes.append(encode(values[i], i)); // refuses a value for a field it cannot write
        locked(append, [&](int count) -> std::optional<int> {
            const int f = descriptor();
            if (append) {
                // The count taken under the lock becomes the record's number; the one passed in by
                // appendRecord is not used.
                record = count;
                // Starting from blanks gives an undeleted record, because byte 0 is the deletion
                // mark, and leaves fields of types that are not written blank.
                QByteArray raw(recordLength, ' ');
                for (int i = 0; i < fields.size(); ++i)
                    if (writable(fields[i].type))
                        raw.replace(offsets[i], fields[i].width, bytes[i]);
                // The write is one byte longer than a record. It starts where the previous end
                // mark stood, if the file had one there, and puts a new one behind the record.
                raw += '\x1A'; // the end-of-file mark follows the last record
                // The record is on the disk before the header counts it.
                if (!writeAt(f, raw.constData(), raw.size(), recordAt(record)) || !synced(f))
                    writeFailed(errno);
                return count + 1;
            }
            requireRecord(record, count);
            // The record is read again under the lock, so the deletion mark and the fields that
            // are not written stay as they are on the disk now, not as the caller last saw them.
            const QByteArray before = rawRecord(record);
            QByteArray raw = before;
            for (int i = 0; i < fields.size(); ++i) {
                if (!writable(fields[i].type))
                    continue;
                // Unchanged: keep the bytes as the other program wrote them.
                if (sameValue(before, i, record, values[i]))
                    continue;
                raw.replace(offsets[i], fields[i].width, bytes[i]);
            }
            if (raw == before)
                return std::nullopt; // nothing changed
            if (!writeAt(f, raw.constData(), raw.size(), recordAt(record)))
                writeFailed(errno);
            // The count stays the same, but returning it makes locked() write the header, which
            // sets the date of change and syncs the record along with it.
            return count;
        });
        return record;
    }
};

DbfFile::DbfFile(std::unique_ptr<Impl> impl) : d_(std::move(impl)) {}
// Defaulted here because the unique_ptr can only destroy Impl where that type is complete. After a
// move the old object has no Impl left: it may be assigned to or destroyed, but its other methods
// would follow a null pointer.
DbfFile::DbfFile(DbfFile&&) noexcept = default;
DbfFile& DbfFile::operator=(DbfFile&&) noexcept = default;
DbfFile::~DbfFile() = default;

DbfFile DbfFile::open(const QString& path, Mode mode) {
    if (!QFileInfo(path).isFile())
        throw EngineError(QStringLiteral("Het bestand %1 bestaat niet.").arg(path));
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->openFile(mode == Mode::ReadWrite);
    return DbfFile(std::move(impl));
}

DbfFile DbfFile::create(const QString& path, const QList<DbfField>& fields) {
    if (fields.isEmpty())
        throw EngineError(QStringLiteral("Een dBase-tabel heeft minstens één veld nodig."));
    QStringList seen;
    for (const DbfField& f : fields) {
        const QByteArray name = pel::text::toCp1252(f.name);
        if (name.isEmpty() || name.size() > XBASE_FLDNAME_LEN_WRITE)
            throw EngineError(
                QStringLiteral("Veldnaam '%1' past niet in een dBase-tabel (1 tot 10 tekens).").arg(f.name));
        // Compared without regard to case, as fieldIndex does; of "Naam" and "NAAM" it could only
        // ever find the first.
        if (seen.contains(f.name, Qt::CaseInsensitive))
            throw EngineError(QStringLiteral("Veldnaam '%1' komt twee keer voor.").arg(f.name));
        seen.append(f.name);
        // A number with decimals keeps room for the point and one digit before it: at width 5 at
        // most 3 decimals are allowed, as in "9.999". The limit of 254 holds for tables made here;
        // readHeader also accepts wider character fields.
        const bool sized =
            (f.type == 'C' && f.width >= 1 && f.width <= 254) ||
            ((f.type == 'N' || f.type == 'F') && f.width >= 1 && f.width <= 20 && f.decimals >= 0 &&
             f.decimals <= 15 && (f.decimals == 0 || f.decimals < f.width - 1)) ||
            (f.type == 'L' && f.width == 1) || (f.type == 'D' && f.width == 8);
        if (!sized)
            throw EngineError(
                QStringLiteral(
                    "Veld '%1': type %2 met breedte %3 en %4 decimalen kan niet in een dBase-tabel.")
                    .arg(f.name, QChar::fromLatin1(f.type))
                    .arg(f.width)
                    .arg(f.decimals));
    }
    // A stale code page file beside the new table would make its text read wrongly.
    const QFileInfo info(path);
    // All spellings of the extension are removed, since cpgFileText would find any of them and
    // prefer it to the code page that is written into the header below.
    for (const QString& cpg :
         QDir(info.absolutePath()).entryList({info.completeBaseName() + QStringLiteral(".cpg")}, QDir::Files))
        QFile::remove(QDir(info.absolutePath()).filePath(cpg));
    {
        SAHooks hk = hooks();
        TargetScope scope(path);
        DBFHandle h = DBFCreateLL(QFile::encodeName(path).constData(), "LDID/87", &hk); // Windows-1252
        if (!h)
            throw EngineError(
                QStringLiteral("Het dBase-bestand %1 kan niet gemaakt worden%2.").arg(path, detail()));
        const QDate today = QDate::currentDate();
        DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
        for (const DbfField& f : fields)
            if (DBFAddNativeFieldType(h, pel::text::toCp1252(f.name).constData(), f.type, f.width,
                                      f.decimals) < 0) {
                // Closed before the exception leaves, as the handle is a plain C pointer that
                // nothing else would free.
                DBFClose(h);
                throw EngineError(QStringLiteral("Veld '%1' kan niet aan %2 toegevoegd worden%3.")
                                      .arg(f.name, path, detail()));
            }
        tlsFlushFailed = false;
        DBFUpdateHeader(h);
        DBFClose(h);
        if (tlsFlushFailed)
            throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet geschreven worden.").arg(path));
    }
    // Opening the new table runs it through the same header checks as any other and gives the
    // caller a descriptor of our own instead of shapelib's handle.
    return open(path, Mode::ReadWrite);
}

// The widths hold the longest value including its sign: "-32768" takes 6 places, "65535" 5,
// "-2147483648" 11 and "-9223372036854775808" 20. For BCD the size is used as the number of
// decimals. The size of a string is passed on unchecked here; create refuses it above 254.
DbfField DbfFile::dbfFieldFor(const FieldDef& field) {
    switch (field.type) {
    case FieldType::String:
        return {field.name, 'C', field.size, 0};
    case FieldType::Smallint:
        return {field.name, 'N', 6, 0};
    case FieldType::Word:
        return {field.name, 'N', 5, 0};
    case FieldType::Integer:
    case FieldType::AutoInc:
        return {field.name, 'N', 11, 0};
    case FieldType::LargeInt:
        return {field.name, 'N', 20, 0};
    case FieldType::Float:
        return {field.name, 'N', 20, 6};
    case FieldType::Currency:
        return {field.name, 'N', 20, 4};
    case FieldType::BCD:
        return {field.name, 'N', 20, std::clamp(field.size, 0, 15)};
    case FieldType::Boolean:
        return {field.name, 'L', 1, 0};
    case FieldType::Date:
        return {field.name, 'D', 8, 0};
    default:
        throw EngineError(QStringLiteral("Veld '%1' van het type %2 kan niet in een dBase-tabel "
                                         "(memo-, blob- en tijdvelden worden niet ondersteund).")
                              .arg(field.name, fieldTypeName(field.type)));
    }
}

DbfFile DbfFile::create(const QString& path, const QList<FieldDef>& fields) {
    // All fields are translated before anything is created, so an unsupported type leaves the disk
    // untouched.
    QList<DbfField> native;
    for (const FieldDef& f : fields)
        native.append(dbfFieldFor(f));
    return create(path, native);
}

bool DbfFile::readOnly() const {
    return d_->readOnly;
}
void DbfFile::requireWritable() const {
    d_->requireWritable();
}
QList<DbfField> DbfFile::nativeFields() const {
    return d_->fields;
}

// Not an exact inverse of dbfFieldFor, as the file keeps only type, width and decimals: a Smallint
// (N, width 6) comes back as Integer, an Integer (N, width 11) as LargeInt and a Currency as
// Float. The border lies at 10 places because 9 digits always fit in 32 bits, while 9999999999
// does not.
QList<FieldDef> DbfFile::fieldDefs() const {
    QList<FieldDef> out;
    for (const DbfField& f : d_->fields) {
        FieldDef def;
        def.name = f.name;
        switch (f.type) {
        case 'C':
            def.type = FieldType::String;
            def.size = f.width;
            break;
        case 'N':
            def.type = f.decimals > 0 ? FieldType::Float
                                      : (f.width >= 10 ? FieldType::LargeInt : FieldType::Integer);
            break;
        case 'F':
            def.type = FieldType::Float;
            break;
        case 'L':
            def.type = FieldType::Boolean;
            break;
        case 'D':
            def.type = FieldType::Date;
            break;
        default:
            def.type = FieldType::Unknown;
            def.size = f.width;
        }
        out.append(def);
    }
    return out;
}

int DbfFile::fieldIndex(const QString& name) const {
    for (int i = 0; i < d_->fields.size(); ++i)
        if (d_->fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Records marked as deleted are counted too, as they keep their place and number until pack.
int DbfFile::recordCount() const {
    return d_->storedCount();
}

// The bytes are read once and then decoded, so the values come from the same read. One damaged
// number field makes the whole call fail.
QVariantList DbfFile::readRecord(int record) const {
    const QByteArray raw = d_->rawRecord(record);
    QVariantList values;
    values.reserve(d_->fields.size());
    for (int i = 0; i < d_->fields.size(); ++i)
        values.append(d_->decode(raw, i, record));
    return values;
}

// Reads the whole record for one field; for several fields of a record readRecord does this once.
QVariant DbfFile::value(int record, int field) const {
    if (field < 0 || field >= d_->fields.size())
        throw EngineError(
            QStringLiteral("Veld %1 bestaat niet in %2.").arg(field + 1).arg(fileName(d_->path)));
    return d_->decode(d_->rawRecord(record), field, record);
}

bool DbfFile::isDeleted(int record) const {
    return d_->rawRecord(record).at(0) == '*';
}

void DbfFile::writeRecord(int record, const QVariantList& values) {
    d_->store(record, false, values);
}

int DbfFile::appendRecord(const QVariantList& values) {
    return d_->store(-1, true, values);
}

// Changes only the mark in byte 0, so the values remain and the deletion can be undone until pack.
// The count is returned unchanged, so that the header write brings the mark to the disk.
void DbfFile::setDeleted(int record, bool deleted) {
    d_->locked(false, [&](int count) -> std::optional<int> {
        d_->requireRecord(record, count);
        const char mark = deleted ? '*' : ' ';
        if (!writeAt(d_->descriptor(), &mark, 1, d_->recordAt(record)))
            d_->writeFailed(errno);
        return count;
    });
}

// Records behind a removed one move up: with 1 and 3 of the records 0 to 4 deleted, record 2
// becomes 1, record 4 becomes 2, and the result is 2. Record numbers kept from before no longer
// hold.
int DbfFile::pack() {
    int removed = 0;
    rewrite(true, &removed);
    return removed;
}

void DbfFile::clear() {
    rewrite(false, nullptr);
}

// Builds the whole new file in memory and puts it in place of the old one. A failure is kept as
// text and thrown only at the end, so that the table has been opened again by then and stays
// usable.
void DbfFile::rewrite(bool keepRecords, int* removed) {
    QString failure;
    d_->locked(false, [&](int count) -> std::optional<int> {
        const int f = d_->descriptor();
        const int headerLength = d_->headerLength, recordLength = d_->recordLength;
        // The old header is copied byte for byte, so field descriptions, code page byte and
        // anything else in it survive; only the date and the count, bytes 1 to 7, are changed.
        QByteArray header(headerLength, '\0');
        QByteArray records(qint64(count) * recordLength, '\0');
        if (!readAt(f, header.data(), headerLength, 0) ||
            !readAt(f, records.data(), records.size(), headerLength)) {
            failure = QStringLiteral("het bestand is niet te lezen");
            return std::nullopt;
        }
        int kept = 0;
        QByteArray body;
        for (int r = 0; r < count && keepRecords; ++r)
            if (records[qint64(r) * recordLength] != '*') {
                body += records.mid(qint64(r) * recordLength, recordLength);
                ++kept;
            }
        const QDate today = QDate::currentDate();
        header[1] = char(today.year() - 1900);
        header[2] = char(today.month());
        header[3] = char(today.day());
        for (int b = 0; b < 4; ++b)
            header[4 + b] = char((quint32(kept) >> (8 * b)) & 0xFF);
        body += '\x1A';
        // Written beside the original and renamed over it while the lock is held: a writer that
        // waited for it finds the new file.
        QSaveFile out(d_->path);
        // The order counts: flush and fsync come before commit, which does the rename, so the
        // table's name never points to contents that are not yet on the disk. Until then the
        // original is untouched.
        if (!out.open(QIODevice::WriteOnly) || out.write(header) != header.size() ||
            out.write(body) != body.size() || !out.flush() || ::fsync(out.handle()) != 0 || !out.commit()) {
            failure = pel::text::fileErrorText(out);
            out.cancelWriting();
        } else if (removed) {
            *removed = count - kept;
        }
        // No count is returned, because locked() would write it through the descriptor that still
        // belongs to the old, replaced file.
        return std::nullopt;
    });
    // The old descriptor keeps pointing to the replaced file even after the rename. This has to
    // wait until locked() has returned, as its lock still uses that descriptor.
    d_->openFile(true); // the new file, or the untouched original after a failure
    if (!failure.isEmpty())
        throw EngineError(
            QStringLiteral("Het dBase-bestand %1 kan niet herschreven worden: %2. Het bestand is "
                           "ongewijzigd.")
                .arg(d_->path, failure));
}

void DbfFile::saveCopy(const QString& target) const {
    HeaderLock shared(d_->descriptor(), F_RDLCK, kBusyWaitMs); // no write of another halfway in the copy
    QFile::remove(target);
    // The file is opened a second time by name to read it. As the lock is an OFD lock, closing
    // this second handle does not drop it; an ordinary fcntl lock would be lost.
    QFile in(d_->path);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(in.readAll()) != in.size() || !out.flush() || ::fsync(out.handle()) != 0)
        throw EngineError(
            QStringLiteral("Van %1 kan geen kopie gemaakt worden in %2.").arg(d_->path, target));
}

// The source is moved, not copied, so it is gone after success, and rename requires it to be on
// the same file system as the table. The lock is held during the move, so a waiting writer then
// notices the replaced file and opens the restored one.
void DbfFile::restoreFrom(const QString& source) {
    bool moved = false;
    d_->locked(false, [&](int) -> std::optional<int> {
        moved =
            std::rename(QFile::encodeName(source).constData(), QFile::encodeName(d_->path).constData()) == 0;
        return std::nullopt;
    });
    // Also done when the move failed; the table's own file is then simply opened again before the
    // error is thrown.
    d_->openFile(true);
    if (!moved)
        throw EngineError(QStringLiteral("%1 kan niet teruggezet worden uit %2.").arg(d_->path, source));
}

namespace {

// A dBase file under its header lock for reading: no program writes a record of it meanwhile.
class HeldDbfFile : public HeldTableFile {
public:
    // Takes over the descriptor whether or not the lock succeeds; the destructor closes it in
    // either case.
    HeldDbfFile(const QString& path, int fd, int waitMs) : path_(path), fd_(fd), lock_(fd, F_RDLCK, waitMs) {}
    ~HeldDbfFile() override {
        // Released by hand, since the member lock_ is destroyed only after this body, when the
        // descriptor is already closed. Its own release then finds nothing held and does nothing.
        lock_.release();
        ::close(fd_);
    }
    bool held() const { return lock_.held(); }
    bool busy() const { return lock_.busy(); }
    void copyTo(const QString& target) override {
        // QFile::copy does not overwrite, so an earlier file at the target has to go first. It
        // opens and closes the table by name, which leaves the OFD lock on fd_ in place.
        QFile::remove(target);
        if (!QFile::copy(path_, target))
            throw EngineError(QStringLiteral("Van %1 kan geen kopie gemaakt worden in %2.").arg(path_, target));
    }

private:
    QString path_;
    int fd_;
    HeaderLock lock_;
};

} // namespace

// Three outcomes: an object that holds the lock until it is destroyed, nullptr when others kept
// the table busy for the whole wait, or an exception for other failures. Callers have to check for
// nullptr.
std::unique_ptr<HeldTableFile> tryHoldDbfFile(const QString& path, int waitMs) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet worden geopend.").arg(path));
    auto held = std::make_unique<HeldDbfFile>(path, fd, waitMs);
    if (held->held())
        return held;
    if (held->busy())
        return nullptr;
    throw EngineError(QStringLiteral("Het dBase-bestand %1 kan niet worden vergrendeld.").arg(path));
}

} // namespace pel::db
