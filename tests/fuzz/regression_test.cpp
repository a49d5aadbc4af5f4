// Replays the fuzzer's seed and every input it once failed on through the same entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Replays each kept input as an ordinary test through the function the fuzzer calls: Inputs lists
// the files, and the test reads each whole and passes on its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
std::vector<std::filesystem::path> Inputs()
{
    // The seed comes first; directory_iterator gives the rest in no set order.
    std::vector<std::filesystem::path> inputs = {QUORLE_FUZZ_SEED};
    for (const auto& entry : std::filesystem::directory_iterator(QUORLE_FUZZ_REGRESSIONS))
        if (entry.is_regular_file() && entry.path().filename() != "README")
            inputs.push_back(entry.path());
    return inputs;
}

TEST(ResourcesFuzzRegression, EveryKeptInputIsAnsweredWithoutFault)
{
    for (const std::filesystem::path& path : Inputs())
    {
        SCOPED_TRACE(path.string());
        std::ifstream file(path, std::ios::binary);
        // Ends the test at once, so an unreadable file cannot pass as an empty input.
        ASSERT_TRUE(file) << "cannot read it";
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    }
}
} // namespace
