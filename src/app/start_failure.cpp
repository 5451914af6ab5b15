/*
 * Composes the texts for a start that fails, in both languages. start_failure builds the Turkish
 * text first and has in_english translate it phrase by phrase from the front, while
 * already_running fills in both sentences directly.
 */
#include "app/start_failure.h"

#include <algorithm>
#include <array>

#include "shell/data_folders.h"
#include "shell/instance_lock.h"
#include "shell/shell.h"

namespace app {
namespace {

struct Phrase {
  std::string_view turkish;
  std::string_view english;
};

constexpr std::array<Phrase, 5> kPhrases{{
    {kStartFailed, "The application could not be started"},
    {shell::kNoDisplay, "no display could be opened"},
    {shell::kDataFolderNotCreated, "The application data folder could not be created"},
    {shell::kDataFolderNotOpened, "The application data folder could not be opened"},
    {shell::kDataFolderNotLocked, "The application data folder could not be locked"},
}};

constexpr std::string_view kSeparator = ": ";

// Translates leading phrases until one is unknown, then appends the rest: kStartFailed + ": disk"
// becomes "The application could not be started: disk".
std::string in_english(std::string_view text) {
  std::string english;
  while (true) {
    const auto* phrase = std::find_if(kPhrases.begin(), kPhrases.end(), [&](const Phrase& known) {
      // A phrase counts only when the text ends or ": " follows, so longer wording that merely
      // begins with it is left alone.
      return text.starts_with(known.turkish) &&
             (text.size() == known.turkish.size() ||
              text.substr(known.turkish.size()).starts_with(kSeparator));
    });
    if (phrase == kPhrases.end()) break;
    english += phrase->english;
    text.remove_prefix(phrase->turkish.size());
    // The text ended with a known phrase; going on would add a stray separator and remove a prefix
    // that is not there.
    if (text.empty()) return english;
    english += kSeparator;
    text.remove_prefix(kSeparator.size());
  }
  english += text;
  return english;
}

}  // namespace

StartFailure start_failure(std::string_view error) {
  std::string turkish = std::string(kStartFailed) + std::string(kSeparator) + std::string(error);
  std::string english = in_english(turkish);
  return {std::move(turkish), std::move(english)};
}

StartFailure already_running(const std::filesystem::path& data_folder) {
  return {"Tolvane zaten çalışıyor; veri klasörü " + data_folder.string() + " kullanımda.",
          "Tolvane is already running; its data folder " + data_folder.string() + " is in use."};
}

}  // namespace app
