// The four files of a small grading run, written by hand in the form the grading run
// writes them, for the tests of the report's reading and its command. Three sheets, two
// graded, on two questions; no pair flagged.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "file_support.h"

namespace mcexam::report::testing {

using mcexam::testing::CrLf;

inline const std::string kItemsHeader =
    "question,key,second answer,weight,graded sheets,answer 0,answer 1,answer 2,answer 3,"
    "answer 4,answer 5,top answer 0,top answer 1,top answer 2,top answer 3,top answer 4,"
    "top answer 5,per cent right,p,discrimination,verdict,point-biserial,alpha if deleted,"
    "top sheets";

// The files' texts by their names' endings (".CSV", "-ITEMS.CSV", ...).
inline std::map<std::string, std::string> SmallRun() {
  const std::string blanks(22, ',');
  return {
      {".CSV", CrLf({"section code,section number,student number,name,exam code,exam number,"
                        "score,status",
                        "1,1,101,\"SMITH, JOHN\",21111,1,2,graded",
                        "1,1,102,ADAMS,31111,2,1,graded",
                        "1,2,103,BAKER,99999,3126,,code not produced"})},
      {"-ITEMS.CSV",
       CrLf({kItemsHeader,
                "1,1,,1.00,2,0,2,0,0,0,0,0,1,0,0,0,0,100,1.0000,0,CHECK ANSWER,,,1",
                "2,2,,1.00,2,0,1,1,0,0,0,0,0,1,0,0,0,50,0.5000,100,OK,,,1",
                "KR-20,0.00" + blanks, "alpha (sample variances)," + blanks,
                "alpha questions,2" + blanks, "maximum score,2" + blanks})},
      {"-RESPONSES.CSV",
       CrLf({"section code,section number,student number,name,exam code,exam number,score,"
                "answer 1,answer 2,item score 1,item score 2",
                "1,1,101,\"SMITH, JOHN\",21111,1,2,1,2,1,1", "1,1,102,ADAMS,31111,2,1,1,1,1,0"})},
      {"-PAIRS.CSV", CrLf({"check,record 1,student number 1,name 1,exam code 1,record 2,"
                              "student number 2,name 2,exam code 2,count,threshold,"
                              "questions compared"})},
  };
}

// Writes the files of `run` as NAME... in `dir`.
inline void WriteRun(const std::filesystem::path& dir, const std::string& name,
                     const std::map<std::string, std::string>& run) {
  for (const auto& [ending, text] : run) mcexam::testing::WriteFile(dir / (name + ending), text);
}

}  // namespace mcexam::report::testing
