// The Windows program's own resource section, read as Windows reads it: the version block that
// the file's properties show, the icon group the shell shows, and the dialogs and string.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{
// Converts in two passes: the first call only measures. The -1 length makes Windows count the
// terminating null as well, so "quorle" measures 7; the last resize drops that null, leaving 6
// characters that compare equal to an ordinary wide string.
std::wstring Utf16(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

// Built during static initialisation, before any test runs. The fixtures and the manifest test
// open the program by this path as a file and don't start it.
const std::wstring PROGRAM = Utf16(QUORLE_PROGRAM_EXE);

// Holds the version block for a whole suite. The tests read it through pointers into s_block, so
// nothing may resize the vector while such a pointer is in use.
class ProgramVersion : public ::testing::Test
{
protected:
    // Runs once per suite, so again for the derived ProgramVersionStrings, where it refills the
    // same static vector. The size has to be asked for first, because the second call writes into
    // a buffer the caller provides.
    static void SetUpTestSuite()
    {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(PROGRAM.c_str(), &handle);
        ASSERT_NE(size, 0u) << "no version block in " << QUORLE_PROGRAM_EXE;
        s_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(PROGRAM.c_str(), 0, size, s_block.data()));
    }

    // Returns a pointer into s_block, not a copy, or null when the path isn't there; `length` is
    // written only on success. Windows counts it in bytes for binary values but in characters for
    // strings.
    template <class T> static const T* Query(const std::wstring& path, UINT* length = nullptr)
    {
        void* value = nullptr;
        UINT size = 0;
        if (!VerQueryValueW(s_block.data(), path.c_str(), &value, &size))
            return nullptr;
        if (length != nullptr)
            *length = size;
        return static_cast<const T*>(value);
    }

    static std::vector<BYTE> s_block;
};

std::vector<BYTE> ProgramVersion::s_block;

TEST_F(ProgramVersion, FixedPartIsVersion1001OfADebugApplication)
{
    // The root path "\" names the fixed part of the block.
    const auto* fixed = Query<VS_FIXEDFILEINFO>(L"\\");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    // Each DWORD packs two 16-bit numbers, the earlier one in the high word: 1 << 16 | 0 here and
    // 0 << 16 | 1 below, together 1, 0, 0, 1.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u); // 1, 0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u); // 0, 1
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
    // The mask says which flag bits are meaningful. After masking, debug must be the only one set.
    EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, static_cast<DWORD>(VS_FF_DEBUG));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(ProgramVersion, TranslationIsJapaneseInUnicode)
{
    UINT length = 0;
    const auto* translation = Query<WORD>(L"\\VarFileInfo\\Translation", &length);
    ASSERT_NE(translation, nullptr);
    ASSERT_EQ(length, 4u); // one language and code page pair
    // Language first, then code page: Japanese, and 1200 for UTF-16. The same pair in hexadecimal,
    // 041104b0, names the string block that the next tests read.
    EXPECT_EQ(translation[0], 0x0411);
    EXPECT_EQ(translation[1], 0x04B0);
}

struct VERSION_STRING
{
    const char* key;
    const char* value;
};

class ProgramVersionStrings : public ProgramVersion,
                              public ::testing::WithParamInterface<VERSION_STRING>
{
};

TEST_P(ProgramVersionStrings, AreInTheJapaneseBlock)
{
    const auto* value = Query<wchar_t>(L"\\StringFileInfo\\041104b0\\" + Utf16(GetParam().key));
    ASSERT_NE(value, nullptr) << GetParam().key;
    EXPECT_EQ(std::wstring(value), Utf16(GetParam().value));
}

// The key doubles as the test's name, so each must be unique and made only of characters
// GoogleTest accepts in a name.
INSTANTIATE_TEST_SUITE_P(Entries, ProgramVersionStrings,
                         ::testing::Values(VERSION_STRING{"CompanyName", ""},
                                           VERSION_STRING{"FileDescription",
                                                          "quorle MFC ｱﾌﾟﾘｹｰｼｮﾝ"},
                                           VERSION_STRING{"FileVersion", "1, 0, 0, 1"},
                                           VERSION_STRING{"InternalName", "quorle"},
                                           VERSION_STRING{"LegalTrademarks", ""},
                                           VERSION_STRING{"OriginalFilename", "quorle.EXE"},
                                           VERSION_STRING{"ProductName", "quorle ｱﾌﾟﾘｹｰｼｮﾝ"},
                                           VERSION_STRING{"ProductVersion", "1, 0, 0, 1"}),
                         [](const auto& info) { return std::string(info.param.key); });

class ProgramResources : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mapped as data: no entry point runs and no imports are resolved, yet the resource
        // functions accept the handle.
        m_module = LoadLibraryExW(PROGRAM.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << QUORLE_PROGRAM_EXE;
    }
    // GoogleTest calls this even when the assertion in SetUp has failed, hence the null check.
    void TearDown() override
    {
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
};

// Read from the group's directory, not through LoadImage, which would stretch whichever image
// it found to the size asked for.
TEST_F(ProgramResources, IconGroupHoldsBothSizes)
{
    HRSRC group = FindResourceW(m_module, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14));
    ASSERT_NE(group, nullptr) << "no icon group 128"; // 14: RT_GROUP_ICON
    auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(m_module, group)));
    ASSERT_NE(directory, nullptr);
    // Reads a little-endian word byte by byte, so alignment doesn't matter: bytes 02 00 give 2.
    const auto word = [](const BYTE* p) { return static_cast<unsigned>(p[0] | p[1] << 8); };
    // Reserved, type 1 (icons), count; then 14-byte entries.
    ASSERT_EQ(word(directory + 2), 1u);
    ASSERT_EQ(word(directory + 4), 2u);
    // Two entries need 6 + 28 = 34 bytes. Checked before the loop reads them, since the second
    // entry's id sits in the last two, at 6 + 14 + 12 = 32.
    ASSERT_GE(SizeofResource(m_module, group), 6u + 2 * 14);
    for (int size : {32, 16})
    {
        SCOPED_TRACE("the " + std::to_string(size) + " pixel image");
        // Windows' own choice of image for the size, which must be an exact fit.
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size,
                                                   LR_DEFAULTCOLOR);
        const BYTE* entry = nullptr;
        // Finds the entry by the id in its last word, so the order of the two images in the group
        // doesn't matter.
        for (int i = 0; i < 2; ++i)
            if (static_cast<int>(word(directory + 6 + 14 * i + 12)) == id)
                entry = directory + 6 + 14 * i;
        ASSERT_NE(entry, nullptr) << "the group has no entry " << id;
        EXPECT_EQ(entry[0], size);
        EXPECT_EQ(entry[1], size);
        EXPECT_EQ(entry[2], 16);        // colours
        EXPECT_EQ(word(entry + 6), 4u); // bits a pixel

        // The id in a group entry is also the resource number of the image itself.
        HRSRC image = FindResourceW(m_module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
        ASSERT_NE(image, nullptr) << "no icon image " << id; // 3: RT_ICON
        const auto* header =
            static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(m_module, image)));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->biWidth, size);
        // For the 32 pixel image the header says 64.
        EXPECT_EQ(header->biHeight, 2 * size); // the colour image and the AND mask
        EXPECT_EQ(header->biBitCount, 4);
    }
}

TEST_F(ProgramResources, DialogsAndTheAboutStringAreThere)
{
    for (int id : {100, 102})
        EXPECT_NE(FindResourceW(m_module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)), nullptr)
            << "DIALOG " << id; // 5: RT_DIALOG
    wchar_t text[64] = {};
    // LoadStringW returns the number of characters copied, 0 when there is no such string.
    ASSERT_GT(LoadStringW(m_module, 101, text, 64), 0);
    EXPECT_EQ(std::wstring(text), Utf16("quorle のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
}
// The manifest as the system reads it into the program's activation context: aware of each
// monitor's resolution (v2 where Windows has it, per monitor before that).
TEST(ProgramManifest, DeclaresPerMonitorAwareness)
{
    ACTCTXW context{};
    context.cbSize = sizeof(context);
    // lpResourceName is ignored unless this flag is set.
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    context.lpSource = PROGRAM.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1); // CREATEPROCESS_MANIFEST_RESOURCE_ID
    HANDLE handle = CreateActCtxW(&context);
    // Failure is reported as INVALID_HANDLE_VALUE, not null.
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << "no manifest the system can read";
    // A setting that can't be read becomes "(none)", so the comparison fails with a readable
    // message. Values must fit 64 characters with their null.
    const auto setting = [handle](const wchar_t* space, const wchar_t* name)
    {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, handle, space, name, value, std::size(value), &written))
            return std::wstring(L"(none)");
        return std::wstring(value);
    };
    // The two settings live in different namespaces. Windows versions that know dpiAwareness
    // prefer it; older ones read dpiAware. These are EXPECTs, so a mismatch still reaches the
    // release of the context below.
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
              L"PerMonitorV2, PerMonitor");
    EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
              L"true/pm");
    ReleaseActCtx(handle);
}
} // namespace
