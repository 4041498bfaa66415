// SPDX-License-Identifier: MIT
// SystemProcess.h and IsTerminal on Windows.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <streambuf>
#include <vector>

#include "SystemProcess.h"
#include "TerminalText.h"
#include "WideText.h"

namespace velmoro::cli {
namespace {

using platform::Utf8FromWide;
using platform::WideFromUtf8;

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

// The console behind handle, or nothing for a file, a pipe or the NUL device.
HANDLE ConsoleOf(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// How many bytes at the start of utf8 form whole sequences: the rest waits for the bytes that
// complete it. Bytes that can never be UTF-8 count as whole; they are shown as U+FFFD.
std::size_t CompleteLength(std::string_view utf8) {
  for (std::size_t back = 1; back <= std::min<std::size_t>(3, utf8.size()); ++back) {
    const auto byte = static_cast<unsigned char>(utf8[utf8.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? utf8.size() - back : utf8.size();
  }
  return utf8.size();
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
  std::wstring wide = WideFromUtf8(utf8);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
    if (!::WriteConsoleW(console, rest.data(), chunk, &written, nullptr) || written == 0) {
      return false;
    }
    rest.remove_prefix(written);
  }
  return true;
}

// What std::cout and std::cerr write to a console: UTF-8 text through the wide console API,
// each piece at once, so that it keeps its order with the C streams' output.
class ConsoleBuffer : public std::streambuf {
 public:
  explicit ConsoleBuffer(HANDLE console) : console_(console) {}

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }

  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    pending_.append(bytes, static_cast<std::size_t>(count));
    const std::size_t complete = CompleteLength(pending_);
    if (!WriteConsoleText(console_, std::string_view(pending_).substr(0, complete))) return 0;
    pending_.erase(0, complete);
    return count;
  }

 private:
  HANDLE console_;
  std::string pending_;  // the start of a sequence whose other bytes are still to come
};

// Puts a ConsoleBuffer under each of std::cout and std::cerr that writes to a console, and puts
// the original back at the end, before the streams' last flush.
class ConsoleStreams {
 public:
  ConsoleStreams() {
    Attach(std::cout, stdout, out_, outBuffer_);
    Attach(std::cerr, stderr, err_, errBuffer_);
  }
  ~ConsoleStreams() {
    if (outBuffer_ != nullptr) std::cout.rdbuf(outBuffer_);
    if (errBuffer_ != nullptr) std::cerr.rdbuf(errBuffer_);
  }
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

 private:
  static void Attach(std::ostream& stream, std::FILE* file, std::optional<ConsoleBuffer>& buffer,
                     std::streambuf*& original) {
    const HANDLE console = ConsoleOf(HandleOf(file));
    if (console == nullptr) return;
    buffer.emplace(console);
    original = stream.rdbuf(&*buffer);
  }

  std::optional<ConsoleBuffer> out_;
  std::optional<ConsoleBuffer> err_;
  std::streambuf* outBuffer_ = nullptr;
  std::streambuf* errBuffer_ = nullptr;
};

// One argument of a command line as the C runtime and CommandLineToArgvW read it back: quoted
// when it holds spaces, tabs or quotes or is empty, with backslashes doubled where a quote
// follows them.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted.push_back(c);
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text, length);
  ::LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' ')) {
    message.pop_back();
  }
  return message.empty() ? "error " + std::to_string(error) : Utf8FromWide(message);
}

// A standard handle the started program can inherit.
HANDLE Inherited(DWORD which) {
  const HANDLE handle = ::GetStdHandle(which);
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  return handle;
}

}  // namespace

void PrepareStandardStreams() {
  for (std::FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  static ConsoleStreams consoles;
}

void UseUtf8Arguments(int& argc, char**& argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return;
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  ::LocalFree(wide);
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}

bool IsTerminal(std::FILE* stream) { return ConsoleOf(HandleOf(stream)) != nullptr; }

bool WriteOut(std::FILE* stream, std::string_view bytes) {
  if (const HANDLE console = ConsoleOf(HandleOf(stream))) {
    // What the C stream holds goes first.
    return std::fflush(stream) == 0 && WriteConsoleText(console, bytes);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

std::string OwnProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return Utf8FromWide(std::wstring_view(path).substr(0, length));
    path.resize(path.size() * 2);  // cut short: a long path
  }
}

bool IsProgram(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(platform::WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

ProgramRun RunInstead(const std::string& path, char** argv) {
  std::wstring commandLine;
  for (char** argument = argv; *argument != nullptr; ++argument) {
    if (!commandLine.empty()) commandLine += L' ';
    commandLine += Quoted(WideFromUtf8(*argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inherited(STD_INPUT_HANDLE);
  startup.hStdOutput = Inherited(STD_OUTPUT_HANDLE);
  startup.hStdError = Inherited(STD_ERROR_HANDLE);
  std::fflush(nullptr);
  PROCESS_INFORMATION process{};
  if (!::CreateProcessW(platform::WidePath(path).c_str(), commandLine.data(), nullptr, nullptr,
                        TRUE, 0, nullptr, nullptr, &startup, &process)) {
    const DWORD error = ::GetLastError();
    return {false, 0, error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND,
            SystemMessage(error)};
  }
  ::CloseHandle(process.hThread);
  // Ctrl+C reaches both programs on the console: the started one decides how the run ends.
  ::SetConsoleCtrlHandler(nullptr, TRUE);
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 1;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hProcess);
  return {true, static_cast<int>(status), false, {}};
}

}  // namespace velmoro::cli
