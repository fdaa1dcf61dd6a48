// Opening addresses through the desktop, unless a test has taken the seam.
#include "zoraz/app/url_opener.h"

#include <QDesktopServices>

namespace zoraz::app {
namespace {

std::function<bool(const QUrl&)>& Opener()
{
    static std::function<bool(const QUrl&)> opener;
    return opener;
}

}  // namespace

bool OpenUrl(const QUrl& url)
{
    if (Opener())
        return Opener()(url);
    return QDesktopServices::openUrl(url);
}

void SetUrlOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

}  // namespace zoraz::app
