#pragma once

// The program's English texts for tests that show them: the dictionary is compiled from its
// source into a folder of the test's own and the translator started on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/dictionarycompiler.h"
#include "framework/texts.h"
#include "support/testenv.h"

inline void StartEnglish(const char* folder_name) {
  DictionaryCompiler c;
  const std::string src = testenv::ReadText(std::string(QV_SOURCE_DIR) + "/data/lang/eng.txt");
  EXPECT_TRUE(c.Parse("eng.txt", src));
  const std::vector<uint8_t> bytes = c.FileBytes({});
  const std::string dir = testenv::NewDir(folder_name);
  testenv::WriteText(dir + "/QV40eng.dix", std::string(bytes.begin(), bytes.end()));
  EXPECT_TRUE(StartTranslator("eng", "eng", "QV40", dir.c_str()).Ok());
}
