/*
 * Builds the table of frame files, good and bad, with the outcome each must have. Small helpers
 * turn a function that makes bytes into one that writes them to a test's folder, and each row
 * pairs such a function with either a size and colours to show or a failure text. Building the
 * table touches no disk: a row's bytes are made and written when its make function is called. The
 * good pictures come from one generated quadrant picture, which is encoded and then, for many
 * rows, cut or edited.
 */
#include "picture_fixtures/FrameFileRows.h"

#include "picture_fixtures/GifWriter.h"
#include "picture_fixtures/JpegEdits.h"

#include <QDir>
#include <QFile>
#include <random>
#include <sys/stat.h>

namespace flipbook::fixtures {

// The base of the JPEG rows: 96 by 64 pixels, so each quadrant is 48 by 32.
QByteArray goodJpeg(const JpegOptions& options)
{
    return compressJpeg(quadrantPicture(kFrameSize), options);
}

namespace {

// Adapts a maker of bytes to the signature a row needs, for rows that are just one file at the
// frame's name.
std::function<QString(const FixtureFolder&, const QString&)> file(std::function<QByteArray()> bytes)
{
    // Captured by value, because the returned function lives on in the row after this call has
    // ended.
    return [bytes](const FixtureFolder& folder, const QString& name) {
        return folder.write(name, bytes());
    };
}

// A row that must show. The colours and size default to the plain quadrant picture; rows that lose
// colour or turn the picture pass their own.
FrameFileRow shows(const char* name, std::function<QByteArray()> bytes,
                   std::optional<Quadrants> colours = quadrantColours(), QSize size = kFrameSize)
{
    // A row has either a Shown or a failure text; here the text stays empty.
    return {name, file(std::move(bytes)), Shown{size, colours}, {}};
}

// A row that must fail, for cases that need more than one plain file: folders, links, fifos or
// nothing at all.
FrameFileRow fails(const char* name,
                   std::function<QString(const FixtureFolder&, const QString&)> make,
                   const char* failure)
{
    // No Shown value marks the row as a failure.
    return {name, std::move(make), std::nullopt, QString::fromUtf8(failure)};
}

// The overload for plain bytes. A lambda without parameters fits only this one and a lambda taking
// folder and name only the other, so the parameter list alone picks between them.
FrameFileRow fails(const char* name, std::function<QByteArray()> bytes, const char* failure)
{
    return fails(name, file(std::move(bytes)), failure);
}

// An 8-bit BMP with a full 256-colour table, the layout the edits below spoil.
QByteArray indexedBmp()
{
    // The rows that spoil this file count offsets from its start, past a 14-byte file header. So
    // 14 + 16 is the compression field, 14 + 32 the number of colours used, and 10 the offset of
    // the pixels. Setting that last one to 14 + 40 + 12 = 66 puts the pixels after only three
    // four-byte colours, inside the table.
    return encodeWithQt(quadrantPicture(kFrameSize).convertToFormat(QImage::Format_Indexed8),
                        "BMP");
}

// A good JPEG with hundreds of empty comments, each after a stray byte.
QByteArray manyStrayRuns()
{
    const QByteArray jpeg = goodJpeg();
    // The two-byte start marker has to stay first; the runs go between it and the first real
    // segment.
    QByteArray bytes = jpeg.left(2);
    for (int i = 0; i < 500; ++i) {
        // X is the stray byte, FF FE opens a comment, and its length of 2 counts only the length
        // field itself, so the comment is empty. The size 5 is given because the literal holds a
        // zero byte. In all, 500 runs add 2500 bytes.
        bytes.append(QByteArray("X\xFF\xFE\x00\x02", 5));
    }
    return bytes + jpeg.mid(2);
}

QByteArray randomBytes()
{
    // The fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 generator(1234);
    QByteArray bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

QByteArray progressiveCutBetweenScans()
{
    // Cut where a later scan would begin: every scan so far is whole, but the
    // picture's finer detail never arrives.
    const QByteArray jpeg = goodJpeg({.progressive = true});
    // Occurrences count from zero, so 4 asks for the fifth scan header. The cut falls just before
    // its FF byte, which leaves four whole scans, and the compressor's progressive output must
    // have at least five for this to work.
    const qsizetype lastScan = findMarker(jpeg, 0xDA, 4);
    return jpeg.left(lastScan);
}

// The luminance the compressor was given for each quadrant.
Quadrants grayQuadrants()
{
    // Uses the same Qt conversion as compressJpeg does for gray, so the expected values follow
    // Qt's own weights for red, green and blue.
    return sampleQuadrants(quadrantPicture(kFrameSize).convertToFormat(QImage::Format_Grayscale8));
}

} // namespace

// Each call builds a new table. The row names must stay distinct if they are to tell rows apart,
// since a row prints by its name alone.
std::vector<FrameFileRow> frameFileRows()
{
    // The texts shared by many rows. They must match the wording shown to the user, so a change of
    // wording there is made here as well.
    const char* notAPicture = "not a picture this program can read";
    const char* damaged = "the file is incomplete or damaged";
    const char* notRegular = "not a regular file";
    return {
        fails(
            "Nothing", [](const FixtureFolder& f, const QString& name) { return f.path(name); },
            "file not found"),
        fails(
            "NoFolder",
            [](const FixtureFolder& f, const QString& name) {
                // Uses path and not makeParentOf, so the folder in between stays missing.
                return f.path("no such folder/" + name);
            },
            "file not found"),
        fails(
            "ZeroBytes", [] { return QByteArray(); }, notAPicture),
        fails(
            "TextFile",
            [] { return QByteArray("These are not the frames you are looking for.\n"); },
            notAPicture),
        fails("RandomBytes", randomBytes, notAPicture),
        fails(
            "JpegCutAtHalf",
            [] {
                const QByteArray j = goodJpeg();
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "JpegCutAfterScanHeader", [] { return cutAfterScanHeader(goodJpeg()); }, damaged),
        fails(
            "JpegCutBeforeFirstScan", [] { return cutBeforeFirstScan(goodJpeg()); }, damaged),
        fails(
            "JpegCutJustBeforeItsLastBytes",
            [] {
                const QByteArray j = goodJpeg();
                // Takes the two-byte end marker and the last four bytes of picture data. Losing
                // the marker alone must still show, as JpegWithoutEndMarker checks, so this row
                // holds the line between the two.
                return j.left(j.size() - 6);
            },
            damaged),
        fails("ProgressiveCutBetweenScans", progressiveCutBetweenScans, damaged),
        fails(
            "ProgressiveCutAtHalf",
            [] {
                // Half a progressive file may still give a coarse picture of the whole frame,
                // which must not pass for a good one.
                const QByteArray j = goodJpeg({.progressive = true});
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "RestartMarkersCutAtHalf",
            [] {
                // Restart markers let a decoder pick up again after a gap, yet the missing half
                // must still be reported.
                const QByteArray j = goodJpeg({.restartRows = 1});
                return j.left(j.size() / 2);
            },
            damaged),
        fails(
            "ArithmeticCutAtHalf",
            [] {
                const QByteArray j = goodJpeg({.arithmetic = true});
                return j.left(j.size() / 2);
            },
            damaged),
        // Arithmetic decoding reads past a cut without complaint, so without its
        // end marker such a file cannot be told from a cut one.
        fails(
            "ArithmeticWithoutEndMarker",
            [] { return withoutEndMarker(goodJpeg({.arithmetic = true})); }, damaged),
        shows("JpegWithoutEndMarker", [] { return withoutEndMarker(goodJpeg()); }),
        shows("ProgressiveWithoutEndMarker",
              [] { return withoutEndMarker(goodJpeg({.progressive = true})); }),
        shows("RestartMarkersWithoutEndMarker",
              [] { return withoutEndMarker(goodJpeg({.restartRows = 1})); }),
        // Each stray run costs the repair a copy; a file made of them is refused.
        fails("HundredsOfStrayRuns", manyStrayRuns, damaged),
        // Start and end markers, or tables, but no frame: no picture at all.
        fails(
            "JpegWithoutAFrame", [] { return QByteArray("\xFF\xD8\xFF\xD9", 4); }, notAPicture),
        fails(
            "JpegCommentOnly", [] { return QByteArray("\xFF\xD8\xFF\xFE\x00\x04hi\xFF\xD9", 10); },
            notAPicture),
        shows("StrayBytesBetweenSegments",
              [] { return withStrayBytesBetweenSegments(goodJpeg()); }),
        shows("UnknownJfifVersion", [] { return withJfifMajorVersion(goodJpeg(), 3); }),
        fails(
            "HeaderClaims60000x60000", [] { return withClaimedSize(goodJpeg(), 60000, 60000); },
            "too large (60000 x 60000 pixels)"),
        fails(
            "HeaderClaimsJustOver100Megapixels",
            [] { return withClaimedSize(goodJpeg(), 10001, 10000); },
            "too large (10001 x 10000 pixels)"),
        fails(
            "PngHeaderClaims60000x60000",
            [] {
                // The header claims 3.6 billion pixels while the data holds 96 by 64. The checksum
                // is made right again, so the size is the only thing wrong with the header.
                return pngWithClaimedSize(encodeWithQt(quadrantPicture(kFrameSize), "PNG"), 60000,
                                          60000);
            },
            "too large (60000 x 60000 pixels)"),
        // Qt's own BMP and GIF readers show a cut file as a success.
        fails(
            "BmpCutAtHalf",
            [] {
                const QByteArray b = encodeWithQt(quadrantPicture(kFrameSize), "BMP");
                return b.left(b.size() / 2);
            },
            damaged),
        fails(
            "GifCutAtHalf",
            [] {
                // The whole GIF is 7764 bytes, of which the first 792 are headers and colour
                // table, so half of it, 3882 bytes, ends among the coded pixels.
                const QByteArray g = encodeQuadrantGif(quadrantPicture(kFrameSize));
                return g.left(g.size() / 2);
            },
            damaged),
        fails(
            "PngCutAtHalf",
            [] {
                const QByteArray p = encodeWithQt(quadrantPicture(kFrameSize), "PNG");
                return p.left(p.size() / 2);
            },
            damaged),
        // Found by the fuzzer: Qt read such headers and returned memory it
        // never wrote, different on every read. Only plain layouts are read.
        fails(
            "BmpWithUnknownHeaderSize",
            [] {
                // As a signed 32-bit number this size is negative, -65536, so it also tests a
                // reader that treats the field as signed.
                return bmpWithInfoHeaderSize(encodeWithQt(quadrantPicture(kFrameSize), "BMP"),
                                             0xFFFF0000u);
            },
            notAPicture),
        fails(
            "BmpRunLengthCoded", [] { return bmpWithField(indexedBmp(), 14 + 16, 1); },
            notAPicture),
        fails(
            "BmpPixelsBeyondItsColourTable", [] { return bmpWithField(indexedBmp(), 14 + 32, 3); },
            notAPicture),
        fails(
            "BmpPixelsInsideItsColourTable",
            [] { return bmpWithField(indexedBmp(), 10, 14 + 40 + 12); }, notAPicture),
        shows("IndexedBmp", indexedBmp),
        fails(
            "FormatNoFrameComesIn", [] { return encodeWithQt(quadrantPicture(kFrameSize), "XPM"); },
            notAPicture),
        // Refused by its size on disk before a byte of it is read (a sparse
        // file, so the test writes nothing of that size).
        fails(
            "FileOver512Megabytes",
            [](const FixtureFolder& f, const QString& name) {
                QFile file(f.write(name, goodJpeg()));
                // Growing the file leaves a hole and keeps the good JPEG at its start, so the
                // content gives no reason to refuse it. 600 x 1024 x 1024 is 629145600, the figure
                // the failure text quotes; the two have to change together.
                file.resize(600LL * 1024 * 1024);
                return file.fileName();
            },
            "too large (629145600 bytes)"),
        shows("PngNamedJpg", [] { return encodeWithQt(quadrantPicture(kFrameSize), "PNG"); }),
        shows("BmpNamedJpg", [] { return encodeWithQt(quadrantPicture(kFrameSize), "BMP"); }),
        shows("GifNamedJpg", [] { return encodeQuadrantGif(quadrantPicture(kFrameSize)); }),
        shows("Baseline420", [] { return goodJpeg({.sampling = Sampling::S420}); }),
        shows("Baseline422", [] { return goodJpeg({.sampling = Sampling::S422}); }),
        shows("Baseline444", [] { return goodJpeg({.sampling = Sampling::S444}); }),
        shows("Progressive", [] { return goodJpeg({.progressive = true}); }),
        shows(
            "Grayscale", [] { return goodJpeg({.sampling = Sampling::Gray}); }, grayQuadrants()),
        shows("AdobeCmyk", [] { return compressAdobeCmykJpeg(quadrantPicture(kFrameSize)); }),
        shows("ArithmeticCoded", [] { return goodJpeg({.arithmetic = true}); }),
        shows("ArithmeticProgressive",
              [] { return goodJpeg({.progressive = true, .arithmetic = true}); }),
        shows("WithoutHuffmanTables", [] { return withoutHuffmanTables(goodJpeg()); }),
        shows("RestartMarkers", [] { return goodJpeg({.restartRows = 1}); }),
        // Rotated a quarter clockwise: the left column (red over blue) becomes the top row.
        shows(
            "ExifOrientation6", [] { return withExifOrientation(goodJpeg(), 6); },
            Quadrants{qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 255, 255), qRgb(0, 255, 0)},
            kFrameSize.transposed()),
        fails(
            "Directory",
            [](const FixtureFolder& f, const QString& name) {
                // The folder itself takes the frame's name, picture suffix included.
                QDir().mkpath(f.path(name));
                return f.path(name);
            },
            notRegular),
        fails(
            "Fifo",
            [](const FixtureFolder& f, const QString& name) {
                // Makes only the parent, because mkfifo fails if the name is already taken.
                const QString path = f.makeParentOf(name);
                ::mkfifo(QFile::encodeName(path).constData(), 0600);
                // Opening a fifo to read normally waits for a writer, and none comes here, so a
                // reader has to look at the file's type before it opens it or the test hangs.
                return path;
            },
            notRegular),
        fails(
            "LinkToCharacterDevice",
            [](const FixtureFolder& f, const QString& name) {
                const QString path = f.makeParentOf(name);
                // This device never reaches an end when read. The link has to be followed to learn
                // what it points to, as the link itself says nothing of the kind.
                QFile::link(QStringLiteral("/dev/zero"), path);
                return path;
            },
            notRegular),
        {"LinkToGoodJpeg",
         [](const FixtureFolder& f, const QString& name) {
             // The target lies elsewhere in the same folder under its full path, so the link works
             // from whatever subfolder the frame's name puts it in. With the row above it shows
             // that links are judged by their target and not refused as such.
             const QString target = f.write("real/frame.jpg", goodJpeg());
             QFile::link(target, f.makeParentOf(name));
             return f.path(name);
         },
         Shown{kFrameSize, quadrantColours()},
         {}},
        {"FolderWithSpacesAndNonAscii",
         [](const FixtureFolder& f, const QString& name) {
             // The name goes after the odd folders, and write makes them all. The text is decoded
             // as UTF-8 explicitly because it holds characters outside ASCII.
             return f.write(QString::fromUtf8("flip book/フレーム ü/") + name, goodJpeg());
         },
         Shown{kFrameSize, quadrantColours()},
         {}},
    };
}

} // namespace flipbook::fixtures
