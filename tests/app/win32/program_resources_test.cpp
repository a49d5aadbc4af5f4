// The Windows program's own resource section, read as Windows reads it: the version block that
// the file's properties show, the icon group the shell shows, and the dialogs and string.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::wstring Utf16(const char* utf8)
{
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return wide;
}

const std::wstring PROGRAM = Utf16(QUORLE_PROGRAM_EXE);

class ProgramVersion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(PROGRAM.c_str(), &handle);
        ASSERT_NE(size, 0u) << "no version block in " << QUORLE_PROGRAM_EXE;
        s_block.resize(size);
        ASSERT_TRUE(GetFileVersionInfoW(PROGRAM.c_str(), 0, size, s_block.data()));
    }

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
    const auto* fixed = Query<VS_FIXEDFILEINFO>(L"\\");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u); // 1, 0
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000001u); // 0, 1
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000001u);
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
        m_module = LoadLibraryExW(PROGRAM.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(m_module, nullptr) << QUORLE_PROGRAM_EXE;
    }
    void TearDown() override
    {
        if (m_module != nullptr)
            FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
};

TEST_F(ProgramResources, IconGroupHoldsBothSizes)
{
    for (int size : {32, 16})
    {
        auto icon = static_cast<HICON>(
            LoadImageW(m_module, MAKEINTRESOURCEW(128), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info{};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP bitmap{};
        GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap);
        EXPECT_EQ(bitmap.bmWidth, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST_F(ProgramResources, DialogsAndTheAboutStringAreThere)
{
    for (int id : {100, 102})
        EXPECT_NE(FindResourceW(m_module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)), nullptr)
            << "DIALOG " << id; // 5: RT_DIALOG
    wchar_t text[64] = {};
    ASSERT_GT(LoadStringW(m_module, 101, text, 64), 0);
    EXPECT_EQ(std::wstring(text), Utf16("quorle のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
}
} // namespace
