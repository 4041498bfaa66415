#include "DictionaryInput.h"

#include "DictionaryFile.h"
#include "Failure.h"
#include "Messages.h"

namespace velmoro::cli {

bool LoadDictionaries(const std::vector<std::string>& paths, TDictionary& dictionary,
                      bool englishOnly) {
  for (const std::string& path : paths) {
    const ReadOutcome read = ReadDictionaryFile(path, dictionary, englishOnly);
    if (read != ReadOutcome::Loaded) {
      Fail(path, MessageFor(read));
      return false;
    }
  }
  return true;
}

}  // namespace velmoro::cli
