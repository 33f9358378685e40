#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Compiles a help source (data/help/<code>.txt, UTF-8) into the compiled help that HelpBook
// reads. The source:
//   ; a comment line
//   language: eng
//   topic 151 The title of the page
//   Lines of text. Lines next to each other make one paragraph; a blank line ends it.
//   # A heading
//   * A bullet, which may go on over lines indented by two spaces.
//   Links: [[112]] shows the title of page 112, [[112|these words]] the words.
// Errors: a missing or wrong language line, a topic line without number or title, a number
// given twice or above 65535, a character outside Windows-1252, a link to a page that does not
// exist, no contents page (topic 0), and a page the contents does not lead to (through any
// chain of links).
class HelpCompiler {
 public:
  // name is the file's name for the messages (its stem must be the language code); false when
  // the source has errors.
  bool Parse(const std::string& name, const std::string& source);
  const std::vector<std::string>& Errors() const { return errors_; }
  std::vector<uint8_t> FileBytes() const;

  struct Topic {
    int number = 0;
    std::string title;  // Windows-1252
    std::string body;   // the compiled body form (see HelpBook)
    int line = 0;
  };
  const std::vector<Topic>& Topics() const { return topics_; }

 private:
  void Error(int line, const std::string& message);

  std::string name_;
  std::vector<Topic> topics_;
  std::vector<std::string> errors_;
};
