// The main of a GoogleTest program in the browser: the page starts the module itself and gives
// it its command line (wasm_test_page.html's arg=...), which reaches main no other way.
#include <gtest/gtest.h>

#include <emscripten/emscripten.h>

#include <string>
#include <vector>

namespace
{
EM_JS(int, PageArgumentCount, (), { return (Module['arguments'] || []).length; });

EM_JS(int, PageArgumentSize, (int index),
      { return lengthBytesUTF8(Module['arguments'][index]) + 1; });

EM_JS(void, PageArgument, (int index, char* out, int size),
      { stringToUTF8(Module['arguments'][index], out, size); });
} // namespace

int main()
{
    std::vector<std::string> arguments{"test"};
    for (int i = 0; i < PageArgumentCount(); ++i)
    {
        std::string argument(static_cast<std::size_t>(PageArgumentSize(i)), '\0');
        PageArgument(i, argument.data(), static_cast<int>(argument.size()));
        argument.pop_back();
        arguments.push_back(argument);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(arguments.size());
    testing::InitGoogleTest(&argc, argv.data());
    return RUN_ALL_TESTS();
}
