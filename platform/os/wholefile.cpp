/*
 * Reads whole files and replaces them atomically on a POSIX system. readWholeFile and
 * viewWholeFile share openWhole, which stats the name, opens it without blocking and checks the
 * descriptor again; the file is then read by readOpened or, in viewWholeFile for files of 256 KiB
 * or more, mapped. writeWholeFile resolves a symbolic link through writeTarget, writes the pieces
 * to a randomly named sibling made with O_EXCL, syncs and closes it, and renames it over the
 * target; saveWholeFile first requires mayReplaceFile. removeStaleTemporaries uses isTemporaryOf
 * and the process start time to delete temporaries an earlier killed write left behind.
 */
#include "platform/os/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform::os {

namespace {

// Joined to the target's full name and a random suffix to name a temporary: target "a.reg" gets
// "a.reg.mrltmp-" plus six characters, the layout isTemporaryOf matches.
constexpr QLatin1StringView temporaryMark(".mrltmp-");
constexpr int temporarySuffixLength = 6;

// Accepts exactly the ASCII letters and digits randomSuffix draws from, so isTemporaryOf matches
// only names this code could have made.
bool isSuffixChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

// Each of the six characters is drawn uniformly from the 62 letters and digits; sizeof chars - 1
// leaves out the array's terminating NUL.
QByteArray randomSuffix()
{
    static constexpr char chars[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(temporarySuffixLength, Qt::Uninitialized);
    for (char &c : suffix)
        c = chars[QRandomGenerator::global()->bounded(int(sizeof chars - 1))];
    return suffix;
}

// The file a write replaces: a symbolic link is written through, as an editor would.
QString writeTarget(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return path;
    // canonicalFilePath resolves the whole chain of links and is empty when the final file does
    // not exist; then the link's own target name is used, and the path itself when even that is
    // empty.
    QString target = info.canonicalFilePath();
    if (target.isEmpty())
        target = info.symLinkTarget(); // a dangling link: the file it names is made
    return target.isEmpty() ? path : target;
}

// When this process started, on the wall clock (the file times' clock).
timespec processStart()
{
    // Any failure below returns the current time, so at worst only temporaries modified before
    // this call count as older than the process.
    timespec now = {};
    clock_gettime(CLOCK_REALTIME, &now);
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return now;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it are plain numbers.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    constexpr int startTimeField = 22 - 3; // field 22, counted after pid, name and state
    bool ok = false;
    const qint64 ticks =
        fields.size() > startTimeField ? fields[startTimeField].toLongLong(&ok) : 0;
    timespec boot = {};
    if (!ok || clock_gettime(CLOCK_BOOTTIME, &boot) != 0)
        return now;
    const long hz = sysconf(_SC_CLK_TCK);
    // The start time is in clock ticks since boot; with 100 ticks a second, 12345 ticks become
    // 123450000000 ns, that is 123.45 s.
    const qint64 startNs = ticks * (1000000000 / hz);
    // CLOCK_BOOTTIME counts from the same boot as the start ticks, so the difference is how long
    // the process has run; taking that from the wall clock gives the start on the clock file times
    // use.
    const qint64 sinceStartNs = (qint64(boot.tv_sec) * 1000000000 + boot.tv_nsec) - startNs;
    const qint64 startWallNs = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - sinceStartNs;
    return timespec{time_t(startWallNs / 1000000000), long(startWallNs % 1000000000)};
}

// Strict order on seconds, then nanoseconds; equal times are not before.
bool before(const timespec &a, const timespec &b)
{
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

} // namespace

// Read has no error; Missing, NotRegular and TooLarge have fixed texts whatever errorCode holds,
// and only Failed uses the stored errno.
QString FileContents::errorString() const
{
    switch (status) {
    case Read:
        return {};
    case Missing:
        return qt_error_string(ENOENT);
    case NotRegular:
        return QStringLiteral("Not a regular file");
    case TooLarge:
        return qt_error_string(EFBIG);
    case Failed:
        break;
    }
    return qt_error_string(errorCode);
}

namespace {

// Opens a file for a whole read: a regular file no larger than maxSize. Returns the descriptor
// and its size, or -1 with the result's status set.
int openWhole(const QString &path, qint64 maxSize, FileContents &result, qint64 &size)
{
    const QByteArray name = QFile::encodeName(path);
    // ENOENT and ENOTDIR (a missing part of the path) become Missing, any other errno Failed; it
    // returns -1 so callers can return its result directly.
    auto failed = [&](int error) {
        result.errorCode = error;
        result.status =
            (error == ENOENT || error == ENOTDIR) ? FileContents::Missing : FileContents::Failed;
        return -1;
    };
    if (path.isEmpty())
        return failed(ENOENT);
    // Only a regular file is opened: opening a device can have effects of its own.
    struct stat st = {};
    // stat follows links, so a link to a regular file passes and a dangling link gives ENOENT,
    // that is Missing.
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (!S_ISREG(st.st_mode)) {
        result.status = FileContents::NotRegular;
        return -1;
    }
    // Without blocking: the name may have been swapped for a FIFO since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failed(errno);
    // The type and size are checked again on the descriptor, the object actually read, since the
    // name may have changed between stat and open.
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return failed(error);
    }
    // A file of exactly maxSize bytes is accepted; only a larger one is TooLarge.
    if (!S_ISREG(st.st_mode) || st.st_size > maxSize) {
        ::close(fd);
        result.status = S_ISREG(st.st_mode) ? FileContents::TooLarge : FileContents::NotRegular;
        return -1;
    }
    size = st.st_size;
    return fd;
}

// Reads an open file of the given size whole and closes it.
FileContents readOpened(int fd, qint64 size)
{
    // result starts as Failed, the struct's default, which is what a read error returns together
    // with errno.
    FileContents result;
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    qsizetype got = 0;
    // read may return fewer bytes than asked, hence the loop; EINTR retries and zero ends early.
    // Bytes past the size taken at open are never read, even when the file grew.
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.errorCode = errno;
            ::close(fd);
            return result;
        }
        if (n == 0)
            break; // it shrank meanwhile
        got += n;
    }
    ::close(fd);
    // A file that shrank yields only the bytes that arrived, still with status Read.
    bytes.truncate(got);
    result.bytes = std::move(bytes);
    result.status = FileContents::Read;
    return result;
}

} // namespace

// On failure openWhole has set result's status and errorCode; on success readOpened builds a fresh
// result.
FileContents readWholeFile(const QString &path, qint64 maxSize)
{
    FileContents result;
    qint64 size = 0;
    const int fd = openWhole(path, maxSize, result, size);
    return fd < 0 ? result : readOpened(fd, size);
}

// The moved-from view keeps no mapping and a zero length, so its destructor unmaps nothing.
FileView::FileView(FileView &&other) noexcept
    : m_contents(std::move(other.m_contents)), m_map(std::exchange(other.m_map, nullptr)),
      m_length(std::exchange(other.m_length, 0))
{}

FileView::~FileView()
{
    if (m_map)
        ::munmap(m_map, m_length);
}

// A mapped view serves the mapping; otherwise the bytes read, which are empty when the file was
// not read.
QByteArrayView FileView::bytes() const
{
    if (m_map)
        return {static_cast<const char *>(m_map), qsizetype(m_length)};
    return m_contents.bytes;
}

FileView viewWholeFile(const QString &path, qint64 maxSize)
{
    // Below this a read costs no more than a mapping.
    constexpr qint64 SmallestMapped = qint64(256) << 10;
    FileView view;
    qint64 size = 0;
    const int fd = openWhole(path, maxSize, view.m_contents, size);
    if (fd < 0)
        return view;
    // Files under 256 KiB (262144 bytes) are always read; a larger one falls back to a read when
    // mmap or populating its pages fails, a failed mapping being unmapped first.
    if (size >= SmallestMapped) {
        void *map = ::mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        // Every page is brought in now, so that a page that cannot be read fails here (and the
        // file is read instead) rather than at its first use.
        if (map != MAP_FAILED && ::madvise(map, size_t(size), MADV_POPULATE_READ) == 0) {
            ::close(fd);
            view.m_map = map;
            view.m_length = size_t(size);
            view.m_contents.status = FileContents::Read;
            return view;
        }
        if (map != MAP_FAILED)
            ::munmap(map, size_t(size));
    }
    // readOpened closes fd and replaces the whole FileContents, status included.
    view.m_contents = readOpened(fd, size);
    return view;
}

QString FileWrite::errorString() const
{
    return ok ? QString() : qt_error_string(errorCode);
}

// A name that does not exist may be replaced, as may a file with any owner, group or other write
// bit; an empty path or a folder never.
bool mayReplaceFile(const QString &path)
{
    const QFileInfo info(path);
    constexpr auto writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !path.isEmpty() && !info.isDir() && (!info.exists() || info.permissions() & writeBits);
}

FileWrite saveWholeFile(const QString &path, QByteArrayView bytes)
{
    // The single view is passed on as a one-element span.
    return saveWholeFile(path, std::span<const QByteArrayView>(&bytes, 1));
}

FileWrite saveWholeFile(const QString &path, std::span<const QByteArrayView> pieces)
{
    if (!mayReplaceFile(path))
        return {false, EACCES};
    return writeWholeFile(path, pieces);
}

FileWrite writeWholeFile(const QString &path, QByteArrayView bytes, mode_t newFileMode)
{
    return writeWholeFile(path, std::span<const QByteArrayView>(&bytes, 1), newFileMode);
}

FileWrite writeWholeFile(const QString &path, std::span<const QByteArrayView> pieces,
                         mode_t newFileMode)
{
    // An empty name is refused before any temporary name is built from it.
    if (path.isEmpty())
        return {false, ENOENT};
    const QByteArray target = QFile::encodeName(writeTarget(path));
    struct stat existing = {};
    // stat follows links; a failed stat, such as for a missing file, counts as a new file.
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return {false, EISDIR};

    QByteArray temporary;
    int fd = -1;
    // Up to 100 names are tried; only EEXIST, a name already taken, leads to another try, and any
    // other open error ends the write. O_NOFOLLOW keeps a link placed at the temporary name from
    // being followed.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + temporaryMark.latin1() + randomSuffix();
        // An existing file's permissions are set below; until then the copy is ours alone.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                    exists ? 0600 : newFileMode);
        if (fd < 0 && errno != EEXIST)
            return {false, errno};
    }
    if (fd < 0)
        return {false, EEXIST};
    // Closes the descriptor if still open and removes the temporary; the target is left untouched.
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return FileWrite{false, error};
    };
    // 07777 carries over the replaced file's permission, setuid, setgid and sticky bits and drops
    // its file-type bits.
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        return fail(errno);
    for (const QByteArrayView bytes : pieces) {
        // A write of zero bytes would otherwise repeat forever, so it is reported as EIO.
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return fail(n < 0 ? errno : EIO);
            done += n;
        }
    }
    // The data is flushed before the rename makes it visible under the target's name.
    if (::fdatasync(fd) != 0)
        return fail(errno);
    // fd is cleared first so fail does not close it a second time; a close error also fails the
    // write.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    // rename replaces the target in one step within the folder; on failure the temporary is
    // removed and the old file stays.
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(errno);
    return {true, 0};
}

bool isTemporaryOf(QStringView fileName, QStringView target)
{
    // For target "a.reg" a match is 5 + 8 + 6 = 19 characters long: the target, the mark, then six
    // letters or digits.
    const qsizetype prefix = target.size() + temporaryMark.size();
    if (fileName.size() != prefix + temporarySuffixLength || !fileName.startsWith(target) ||
        fileName.mid(target.size(), temporaryMark.size()) != temporaryMark)
        return false;
    for (const QChar c : fileName.mid(prefix))
        if (!isSuffixChar(c))
            return false;
    return true;
}

int removeStaleTemporaries(const QString &path)
{
    // The temporaries lie beside a link's target, since writeWholeFile names them after it.
    const QFileInfo target(writeTarget(path));
    const QString name = target.fileName();
    if (name.isEmpty())
        return 0;
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return 0;
    // Computed once per process. Only regular files (lstat does not follow links) owned by this
    // effective user and last modified before the process started are removed, so a temporary
    // still being written since then is left alone.
    static const timespec started = processStart();
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const QString entryName = QFile::decodeName(entry->d_name);
        if (!isTemporaryOf(entryName, name))
            continue;
        const QByteArray file = folder + '/' + entry->d_name;
        struct stat st = {};
        if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid() || !before(st.st_mtim, started))
            continue;
        if (::unlink(file.constData()) == 0)
            ++removed;
    }
    ::closedir(dir);
    // Counts only successful unlinks; an empty name or a folder that cannot be opened gives 0.
    return removed;
}

} // namespace platform::os
