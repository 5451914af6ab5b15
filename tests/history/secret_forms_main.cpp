// A command-line face of the history's secret forms for the interface's tests, which hold the
// interface's list to the same forms: each argument is a secret value (UTF-8); the tool prints one
// JSON line per value, the array of its forms, each as {"text": ..., "anyCase": "0110..."} with
// one digit per byte of the text (1: an ASCII letter there may stand in either case).
#include <iostream>
#include <string>

#include "history/secret_forms.h"
#include "json/value.h"
#include "json/writer.h"

int main(int argc, char** argv) {
  for (int index = 1; index < argc; ++index) {
    json::Array forms;
    for (const history::SecretForm& form : history::secret_forms(argv[index])) {
      std::string any_case;
      for (bool loose : form.any_case) any_case += loose ? '1' : '0';
      forms.emplace_back(json::Object::from_members(
          {{"anyCase", json::Value(any_case)}, {"text", json::Value(form.text)}}));
    }
    std::cout << json::write_compact(json::Value(std::move(forms))) << "\n";
  }
  return 0;
}
