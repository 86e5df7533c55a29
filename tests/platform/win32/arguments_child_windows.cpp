// A helper program of the Windows tests: writes the arguments that Windows
// gives it back from its command line, as a JSON object, to the file named by
// its first argument after the program. The file appears whole, by renaming.

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/win32/command_line_windows.hpp"
#include "platform/win32/utf16_windows.hpp"

int main() {
  const auto arguments = trellis::win32::command_line_arguments();
  if (!arguments || arguments->size() < 2) return 2;
  const auto output = trellis::win32::utf8_to_utf16((*arguments)[1]);
  if (!output) return 2;
  const std::filesystem::path path(*output);
  std::filesystem::path partial = path;
  partial += L".partial";
  {
    std::ofstream out(partial, std::ios::binary);
    out << nlohmann::json{{"arguments", *arguments}}.dump();
    if (!out) return 2;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  return error ? 2 : 0;
}
