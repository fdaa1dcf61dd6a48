// The program's command-line switches.
#include "zoraz/app/command_line.h"

namespace zoraz::app {

bool HasQuietSwitch(const QStringList& arguments)
{
    // Index 0 is the program's name, so it is never read as a switch.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        qsizetype start = 0;
        // At most two leading marks are stripped, "-" or "/" in any mix: "--embedding" and
        // "/-Automation" match, but "---Embedding" keeps "-Embedding" and fails.
        while (start < word.size() && start < 2 && (word[start] == '-' || word[start] == '/'))
            ++start;
        if (start == 0)
            continue;  // a plain word is no switch
        const QString name = word.mid(start);
        if (name.compare("Embedding", Qt::CaseInsensitive) == 0 || name.compare("Automation", Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace zoraz::app
