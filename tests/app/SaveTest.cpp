// Save: what the file holds, its name, and the failures that leave everything as it was.
#include "FilesFixture.h"

namespace {

using namespace filestest;

// ---- Save ----

TEST_F(FilesTest, SaveRightAfterStartHoldsFrameStavesAndCredit)
{
    const std::string path = Path("start.bmp");
    Save(path);

    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_TRUE(ui.FileRequests[0].Save);
    EXPECT_EQ(ui.FileRequests[0].Filter, kFilter);
    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::DecodeError::None);
    const codec::Picture& file = decoded.value;
    const int width = Form1->ClientWidth(), height = Form1->ClientHeight();
    ASSERT_EQ(file.width, width);
    ASSERT_EQ(file.height, height);
    for (int y = 0; y <= 50; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(At(file, x, y), clWhite) << x << "," << y;
    for (int x = 10; x < width - 10; ++x)
        ASSERT_EQ(At(file, x, 51), clSilver) << "frame's top edge at " << x;
    for (int y : {101, 121, 141, 161, 181, 261, 281})
        EXPECT_EQ(At(file, width / 2, y), clBlack) << "staff line on row " << y;
    for (int y : {111, 191, 241})
        EXPECT_EQ(At(file, width / 2, y), clWhite) << "between staff lines, row " << y;
    int silver = 0;
    for (int y = CreditTop(height); y < height - 12; ++y)
        for (int x = 12; x < width / 2; ++x)
            silver += At(file, x, y) == clSilver;
    EXPECT_GT(silver, 0) << "the credit line";
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveWritesAnUncompressedBmpAtTheScreensDepth)
{
    const std::string path = Path("depth.bmp");
    Save(path);

    const Bytes b = ReadBytes(path);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, or with any other depth, the file is expected to have 24 bits per pixel.
    const uint32_t bits = screen && screen->depth() == 32 ? 32 : 24;
    const uint32_t width = Form1->ClientWidth(), height = Form1->ClientHeight();
    // BMP rows are padded to a multiple of 4 bytes: 10 pixels of 24 bits take 30 bytes, and (240 +
    // 31) / 32 * 4 gives 32.
    const uint32_t stride = (width * bits + 31) / 32 * 4;
    // 54 is the 14-byte file header plus the 40-byte info header. The exact size is asserted first
    // because the checks below index into the bytes.
    ASSERT_EQ(b.size(), 54 + size_t{stride} * height);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Get32(b, 2), b.size());
    EXPECT_EQ(Get32(b, 10), 54u);
    EXPECT_EQ(Get32(b, 14), 40u);
    EXPECT_EQ(Get32(b, 18), width);
    EXPECT_EQ(Get32(b, 22), height) << "positive: rows bottom-up";
    // Planes and bits per pixel are 16-bit fields, low byte first, so they are put together from
    // two bytes.
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, static_cast<int>(bits));
    EXPECT_EQ(Get32(b, 30), 0u) << "uncompressed";
    // The first row stored is the window's bottom one, white below the frame; the frame's
    // bottom edge, 11 rows up from the bottom, is the eleventh.
    EXPECT_EQ(b[54 + 20 * bits / 8], 0xFF);
    // Skips ten stored rows to reach the eleventh and reads the first byte of column 20, the blue
    // one, which is 0xC0 in silver.
    EXPECT_EQ(b[54 + size_t{stride} * 10 + 20 * bits / 8], 0xC0);
}

TEST_F(FilesTest, SaveLeavesTheStripOutAndShowsTheHighlighterOverAStaffLine)
{
    Stroke({{100, 45}, {300, 45}});
    Click(Form1->SpeedButton13);
    Stroke({{400, 90}, {400, 112}});
    const std::string path = Path("strip.bmp");

    Save(path);

    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::DecodeError::None);
    EXPECT_EQ(Shown(200, 45), clBlack) << "the strip stroke is on the screen";
    EXPECT_EQ(At(decoded.value, 200, 45), clWhite) << "and not in the file";
    EXPECT_EQ(At(decoded.value, 400, 101), clYellow) << "the highlighter covers the staff line";
    EXPECT_EQ(At(decoded.value, 500, 101), clBlack) << "beside it the line is whole";
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveAfterOpeningAnotherSizeWritesTheStretchedViewAtClientSize)
{
    const std::string picture = Path("half.bmp");
    WriteBytes(picture, PatternBmp(Form1->ClientWidth() / 2, Form1->ClientHeight() / 2));
    Open(picture);
    const std::string path = Path("view.bmp");

    Save(path);

    const auto decoded = DecodeFile(path);
    ASSERT_EQ(decoded.error, codec::DecodeError::None);
    ASSERT_EQ(decoded.value.width, Form1->ClientWidth());
    ASSERT_EQ(decoded.value.height, Form1->ClientHeight());
    for (int y = StripHeight(); y < Form1->ClientHeight() / 2; y += 3)
        for (int x = 0; x < Form1->ClientWidth(); x += 3)
            ASSERT_EQ(At(decoded.value, x, y), Pattern(x / 2, y / 2)) << x << "," << y;
    ExpectFileShowsWindow(path);
}

TEST_F(FilesTest, SaveCancelledWritesNothing)
{
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;
    // The mark is put on the window last, so that it vanishes if Save paints anything.
    MarkWindow();

    Save(std::nullopt);

    EXPECT_TRUE(Entries(Folder()).empty());
    EXPECT_TRUE(ui.Errors.empty());
    EXPECT_TRUE(WindowMarked()) << "a cancelled Save repainted";
    before.ExpectUnchanged();
    // A cancelled dialog must not leave a name to be offered next time.
    EXPECT_EQ(Form1->SavePictureDialog1->FileName, "");
}

TEST_F(FilesTest, SaveReplacesAnExistingFileWithoutAQuestionKeepingItsPermissions)
{
    const std::string path = Path("page.bmp");
    WriteBytes(path, {'o', 'l', 'd'});
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);

    Save(path);

    EXPECT_TRUE(ui.Questions.empty());
    EXPECT_TRUE(ui.Errors.empty());
    ExpectFileShowsWindow(path);
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    EXPECT_EQ(Entries(Folder()), std::set<std::string>{"page.bmp"}) << "no temporary file is left";

    // A new file gets the permissions that the user's mask allows.
    const mode_t mask = umask(0);
    umask(mask);
    Save(Path("new.bmp"));
    ExpectSaved(Path("new.bmp"));
    EXPECT_EQ(static_cast<mode_t>(fs::status(Path("new.bmp")).permissions()), 0666 & ~mask);
}

// The name chosen in the dialog and the name of the file that has to appear, both relative to the
// test's folder.
struct NameCase {
    const char* Name;
    const char* Chosen;
    const char* Written;
};

const NameCase kNames[] = {
    {"OtherExtension", "page.png", "page.bmp"},        {"NoExtension", "page", "page.bmp"},
    {"BmpExtension", "page.bmp", "page.bmp"},          {"LastExtensionOnly", "page.tar.gz", "page.tar.bmp"},
    {"DotInFolderName", "v1.2/page", "v1.2/page.bmp"},
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.Name; }

class FileSaveNames : public FilesTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FileSaveNames, WriteTheBmpNameAndOfferTheChosenOneNextTime)
{
    const NameCase& c = GetParam();
    fs::create_directory(Path("v1.2"));
    const std::string chosen = Path(c.Chosen);

    Save(chosen);

    ASSERT_TRUE(ui.Errors.empty());
    ExpectFileShowsWindow(Path(c.Written));
    if (std::string(c.Chosen) != c.Written) {
        EXPECT_FALSE(fs::exists(chosen));
    }
    EXPECT_EQ(Form1->SavePictureDialog1->FileName, chosen);
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton10), chosen);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSaveNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.Name); });

// A way to make Save fail. Prepare sets up the obstacle inside the test's folder before anything
// is drawn.
struct SaveRefusal {
    const char* Name;
    std::function<void(const std::string& folder)> Prepare;
    const char* Chosen;   // inside the folder
    const char* Written;  // the name that the message gives
    Needs Requires = Needs::Nothing;
};

const SaveRefusal kSaveRefusals[] = {
    {"MissingFolder", [](const std::string&) {}, "none/page.png", "none/page.bmp"},
    {"NameOfAFolder", [](const std::string& f) { fs::create_directory(f + "/sheet.bmp"); }, "sheet",
     "sheet.bmp"},
    {"ReadOnlyFolder",
     [](const std::string& f) {
         fs::create_directory(f + "/ro");
         fs::permissions(f + "/ro", fs::perms::owner_read | fs::perms::owner_exec);
     },
     "ro/page.bmp", "ro/page.bmp", Needs::NotRoot},
    // Opening a pipe for writing would wait for a reader; nothing may wait, or replace it.
    {"NamedPipe", [](const std::string& f) { ASSERT_EQ(mkfifo((f + "/pipe.bmp").c_str(), 0600), 0); }, "pipe",
     "pipe.bmp"},
    {"Socket",
     [](const std::string& f) {
         const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = f + "/socket.bmp";
         ASSERT_LT(path.size(), sizeof address.sun_path);
         path.copy(address.sun_path, path.size());
         ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         close(s);
     },
     "socket", "socket.bmp"},
    // As root, a faulty Save would replace the system's node: root links to a node of its own.
    {"LinkToADevice",
     [](const std::string& f) {
         const std::string own = f + "/null-device";
         const bool made = RunningAsRoot() && mknod(own.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         fs::create_symlink(made ? own : "/dev/null", f + "/null.bmp");
     },
     "null.png", "null.bmp"},
    {"LinkToAFolder", [](const std::string& f) { fs::create_symlink(f, f + "/here.bmp"); }, "here",
     "here.bmp"},
    {"ReadOnlyFile",
     [](const std::string& f) {
         WriteBytes(f + "/kept.bmp", {'o', 'l', 'd'});
         fs::permissions(f + "/kept.bmp", fs::perms::owner_read);
     },
     "kept", "kept.bmp", Needs::NotRoot},
};

void PrintTo(const SaveRefusal& c, std::ostream* os) { *os << c.Name; }

class FileSaveRefusals : public FilesTest, public ::testing::WithParamInterface<SaveRefusal> {};

TEST_P(FileSaveRefusals, ShowTheErrorChangeNothingAndLetTheNextSaveWork)
{
    const SaveRefusal& c = GetParam();
    if (c.Requires == Needs::NotRoot && RunningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    c.Prepare(Folder());
    const auto entries = Entries(Folder());
    const fs::file_type type = fs::symlink_status(Path(c.Written)).type();
    const fs::file_type leadsTo = fs::status(Path(c.Written)).type();
    const Bytes content = leadsTo == fs::file_type::regular ? ReadBytes(Path(c.Written)) : Bytes();
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;

    Save(Path(c.Chosen));

    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0], "Cannot create file " + Path(c.Written) + ".");
    EXPECT_EQ(fs::symlink_status(Path(c.Written)).type(), type) << "the name was replaced";
    EXPECT_EQ(fs::status(Path(c.Written)).type(), leadsTo) << "what the link leads to was replaced";
    if (leadsTo == fs::file_type::regular) {
        EXPECT_EQ(ReadBytes(Path(c.Written)), content);
    }
    EXPECT_EQ(Entries(Folder()), entries) << "a file was left behind";
    before.ExpectUnchanged();
    EXPECT_EQ(OfferedByNext(Form1->SpeedButton10), Path(c.Chosen));

    Save(Path("elsewhere.bmp"));
    EXPECT_EQ(ui.Errors.size(), 1u);
    ExpectFileShowsWindow(Path("elsewhere.bmp"));
    std::error_code ignored;
    fs::permissions(Path("ro"), fs::perms::owner_all, ignored);
    fs::permissions(Path("kept.bmp"), fs::perms::owner_all, ignored);
}

INSTANTIATE_TEST_SUITE_P(Files, FileSaveRefusals, ::testing::ValuesIn(kSaveRefusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FilesTest, SaveWritesInPlaceWhereNoFileCanBeMadeBesideIt)
{
    if (RunningAsRoot())
        GTEST_SKIP() << "permissions do not stop root";
    const std::string folder = Path("ro");
    fs::create_directory(folder);
    WriteBytes(folder + "/page.bmp", {'o', 'l', 'd'});
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);

    Save(folder + "/page.bmp");

    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_TRUE(ui.Errors.empty());
    ExpectFileShowsWindow(folder + "/page.bmp");
}

TEST_F(FilesTest, SaveThroughALinkReplacesTheFileItLeadsToAndKeepsTheLink)
{
    fs::create_directory(Path("real"));
    WriteBytes(Path("real/target.bmp"), {'o', 'l', 'd'});
    fs::create_symlink("real/target.bmp", Path("page.bmp"));

    Save(Path("page.png"));

    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_TRUE(fs::is_symlink(Path("page.bmp")));
    EXPECT_EQ(fs::read_symlink(Path("page.bmp")), "real/target.bmp");
    ExpectFileShowsWindow(Path("real/target.bmp"));
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"page.bmp", "real"}));
    EXPECT_EQ(Entries(Path("real")), std::set<std::string>{"target.bmp"}) << "no temporary file is left";
}

// A second name would keep the old content if the new file were renamed over one of them:
// such a file is written in place, and cut to its new length.
TEST_F(FilesTest, SaveOverAFileWithTwoNamesWritesBoth)
{
    const Bytes old(SavedLength() + 5000, 0x33);
    WriteBytes(Path("page.bmp"), old);
    fs::create_hard_link(Path("page.bmp"), Path("other.bmp"));

    Save(Path("page.bmp"));

    ASSERT_TRUE(ui.Errors.empty());
    EXPECT_EQ(fs::hard_link_count(Path("page.bmp")), 2u);
    EXPECT_TRUE(fs::equivalent(Path("page.bmp"), Path("other.bmp")));
    ExpectFileShowsWindow(Path("other.bmp"));
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"other.bmp", "page.bmp"}));
}

// A file written in place has its whole new length reserved before its first byte is
// overwritten: where there is no room for it, it stays exactly as it was.
TEST_F(FilesTest, SaveInPlaceWithoutRoomLeavesTheFileWhole)
{
    const Bytes old = PatternBmp(8, 8);
    WriteBytes(Path("page.bmp"), old);
    fs::create_hard_link(Path("page.bmp"), Path("other.bmp"));
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;

    {
        const FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active);
        Save(Path("page.bmp"));
    }

    ASSERT_EQ(ui.Errors.size(), 1u);
    EXPECT_EQ(ui.Errors[0], "Stream write error.");
    EXPECT_EQ(ReadBytes(Path("page.bmp")), old);
    EXPECT_TRUE(fs::equivalent(Path("page.bmp"), Path("other.bmp")));
    EXPECT_EQ(Entries(Folder()), (std::set<std::string>{"other.bmp", "page.bmp"}));
    before.ExpectUnchanged();
}

// Root may give the new file any owner and mode: the replaced file keeps its own, even
// one that nobody may write.
TEST_F(FilesTest, SaveAsRootKeepsTheOwnerGroupAndModeOfTheFileItReplaces)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root can make files of another owner";
    struct Case {
        const char* Name;
        uid_t Owner;
        gid_t Group;
        mode_t Mode;
    } cases[] = {
        {"readonly.bmp", 0, 0, 0444}, {"others.bmp", 12345, 23456, 0640}, {"shared.bmp", 12345, 0, 0664}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = Path(c.Name);
        WriteBytes(path, {'o', 'l', 'd'});
        ASSERT_EQ(chown(path.c_str(), c.Owner, c.Group), 0);
        ASSERT_EQ(chmod(path.c_str(), c.Mode), 0);

        Save(path);

        ASSERT_TRUE(ui.Errors.empty());
        ExpectFileShowsWindow(path);
        struct stat now {};
        ASSERT_EQ(stat(path.c_str(), &now), 0);
        EXPECT_EQ(now.st_uid, c.Owner);
        EXPECT_EQ(now.st_gid, c.Group);
        EXPECT_EQ(now.st_mode & 07777, c.Mode);
    }
}

// In a sticky folder such as /tmp nobody may rename over another user's file, and the new
// file could not take its owner anyway: a file that we may write is written in place.
TEST_F(FilesTest, SaveOverAnotherUsersFileInAStickyFolderWritesItInPlace)
{
    if (!RunningAsRoot())
        GTEST_SKIP() << "only root can make another user's file and act as a third one";
    fs::permissions(Folder(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string sticky = Path("sticky");
    fs::create_directory(sticky);
    ASSERT_EQ(chmod(sticky.c_str(), 01777), 0);
    const std::string path = sticky + "/shared.bmp";
    WriteBytes(path, {'o', 'l', 'd'});
    ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);

    {
        // Another user than the file's owner, for this Save only.
        struct ActAs {
            explicit ActAs(uid_t user) { Active = setegid(user) == 0 && seteuid(user) == 0; }
            ~ActAs()
            {
                EXPECT_EQ(seteuid(0), 0);
                EXPECT_EQ(setegid(0), 0);
            }
            bool Active = false;
        } nobody(65534);
        ASSERT_TRUE(nobody.Active);
        Save(path);
    }

    ASSERT_TRUE(ui.Errors.empty()) << ui.Errors[0];
    ExpectFileShowsWindow(path);
    struct stat now {};
    ASSERT_EQ(stat(path.c_str(), &now), 0);
    EXPECT_EQ(now.st_uid, 12345u);
    EXPECT_EQ(now.st_mode & 07777, 0666u);
    EXPECT_EQ(Entries(sticky), std::set<std::string>{"shared.bmp"});
}

// A renamed new file would take only the mode: a file with an access list is written in place.
TEST_F(FilesTest, SaveKeepsTheAccessListOfTheFileItReplaces)
{
    const std::string path = Path("listed.bmp");
    WriteBytes(path, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    // Owner rw, user 12345 r, group r, mask r, others r: version 2, then tag, rights, id.
    std::vector<uint8_t> acl = {2, 0, 0, 0};
    for (const auto& [tag, perm, id] :
         {std::tuple{1, 6, ~0u}, {2, 4, 12345u}, {4, 4, ~0u}, {0x10, 4, ~0u}, {0x20, 4, ~0u}}) {
        for (uint32_t v : {static_cast<uint32_t>(tag | perm << 16), id})
            for (int i = 0; i < 4; ++i)
                acl.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no access lists";

    Save(path);

    ASSERT_TRUE(ui.Errors.empty());
    ExpectFileShowsWindow(path);
    std::vector<uint8_t> kept(acl.size() + 64);
    const ssize_t size = getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_EQ(size, static_cast<ssize_t>(acl.size())) << "the access list is gone";
    kept.resize(static_cast<size_t>(size));
    EXPECT_EQ(kept, acl);
}

TEST_F(FilesTest, SaveFailingPartWayLeavesNoHalfFileAndTheOldOneWhole)
{
    const Bytes old = PatternBmp(8, 8);
    WriteBytes(Path("old.bmp"), old);
    Stroke({{100, 200}, {300, 200}});
    const BoardState before;

    // The first name has a file that must survive; the second has none, and none may appear.
    for (const char* name : {"old.bmp", "new.bmp"}) {
        SCOPED_TRACE(name);
        ui.Errors.clear();
        {
            // Lives in a block of its own, so the limit is gone before the checks and the next
            // Save. 4096 bytes is well below the size of the page, so the write breaks off after
            // it has begun.
            const FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.Active);
            Save(Path(name));
        }
        ASSERT_EQ(ui.Errors.size(), 1u);
        EXPECT_EQ(ui.Errors[0], "Stream write error.");
        // The same listing is right for both names: no new.bmp and no temporary file, only the old
        // picture.
        EXPECT_EQ(Entries(Folder()), std::set<std::string>{"old.bmp"});
        EXPECT_EQ(ReadBytes(Path("old.bmp")), old);
        before.ExpectUnchanged();
    }

    Save(Path("elsewhere.bmp"));
    // The list was cleared at the start of the last round, so the one error is that round's and
    // this Save added none.
    EXPECT_EQ(ui.Errors.size(), 1u);
    ExpectFileShowsWindow(Path("elsewhere.bmp"));
}

TEST_F(FilesTest, ManySavesLeaveNoPictureAndNoFileOpen)
{
    Stroke({{100, 200}, {300, 200}});
    Save(Path("first.bmp"));  // whatever Qt opens once for good is open before counting
    const BoardState before;

    for (int i = 0; i < 20; ++i)
        Save(Path("page" + std::to_string(i % 3) + ".bmp"));

    EXPECT_TRUE(ui.Errors.empty());
    before.ExpectUnchanged();
    EXPECT_EQ(Entries(Folder()).size(), 4u);
    for (const char* name : {"first.bmp", "page0.bmp", "page1.bmp", "page2.bmp"})
        ExpectSaved(Path(name));
}

// ---- Round trip ----

TEST_F(FilesTest, SavedFileReadsBackAsTheWindowShowsItAndOpensUnscaled)
{
    Stroke({{100, 200}, {300, 260}});
    Click(Form1->SpeedButton13);
    Stroke({{150, 140}, {450, 140}});
    Click(Form1->SpeedButton1);
    Click(Form1->SpeedButton3);
    Stroke({{600, 500}, {650, 700}});
    const std::string path = Path("round.bmp");

    Save(path);
    ExpectFileShowsWindow(path);

    const auto file = DecodeFile(path);
    Open(path);
    ASSERT_TRUE(ui.Errors.empty());
    ASSERT_EQ(SheetBitmap->Width(), file.value.width);
    ASSERT_EQ(SheetBitmap->Height(), file.value.height);
    for (int y = 0; y < CreditTop(file.value.height); ++y)
        for (int x = 0; x < file.value.width; ++x)
            ASSERT_EQ(Sheet(x, y), At(file.value, x, y)) << x << "," << y;
}

}  // namespace
