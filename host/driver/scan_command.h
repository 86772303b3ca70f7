// zrhost scan [--encoding NAME] [--all] [--groups N] EXPRESSION [FILE...]
// zrhost subs [--encoding NAME] [--times N] EXPRESSION [FILE...]
#pragma once

namespace zrhost {

int runScan(int argc, char** argv, const char* moduleDir);
int runSubs(int argc, char** argv, const char* moduleDir);

}  // namespace zrhost
