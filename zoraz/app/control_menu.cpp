// The popup menu of the control window: script window, settings pages, capture, About, the
// choice of modules, and one submenu of verbs for each loaded module that offers some.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>

#include "framework/ui/property_frame.h"
#include "platform/com/taskmem.h"
#include "zoraz/app/about_dialog.h"
#include "zoraz/app/capture_file_dialog.h"
#include "zoraz/app/configure.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/module_memory.h"
#include "zoraz/app/module_selection_dialog.h"
#include "zoraz/app/release.h"
#include "zoraz/app/script_window.h"
#include "zoraz/app/video_window.h"

namespace zoraz::app {
namespace {

// The popup's own items; module submenus follow the last of them.
constexpr int kBuiltInItems = 8;

// An id of 0 marks a separator, whose text stays null.
struct MenuItem {
    int id;  // 0: separator
    const char* text;
};

// With video the popup gets all eight entries. Without it, the capture item and the separator at
// index 2 before it are dropped, leaving six: Script, Configure, separator, About, separator,
// Select Modules.
constexpr MenuItem kMenuItems[kBuiltInItems] = {
    {kCmdScript, "Script"}, {kCmdConfigure, "Configure"}, {0, nullptr},         {kCmdCapture, "Start Capture"},
    {0, nullptr},           {kCmdAbout, "About..."},      {0, nullptr},         {kCmdSelectModules, "Select Modules"},
};

}  // namespace

// Builds only the built-in part. Module submenus are appended later by rebuildModuleMenus after
// the count taken at the end.
void ControlWindow::buildPopupMenu()
{
    popup_ = std::make_unique<QMenu>(this);
    // Without a video module the menu has no capture item, nor the separator before it.
    const bool video = static_cast<bool>(session_.video);
    for (std::size_t i = 0; i < std::size(kMenuItems); ++i) {
        const MenuItem& item = kMenuItems[i];
        // True for the capture item and for the separator right before it, which is index 2. The
        // separator at index 4 follows capture and stays.
        const bool captureItem = item.id == kCmdCapture ||
                                 (item.id == 0 && i + 1 < std::size(kMenuItems) && kMenuItems[i + 1].id == kCmdCapture);
        if (captureItem && !video)
            continue;
        if (item.id == 0) {
            popup_->addSeparator();
            continue;
        }
        QAction* action = popup_->addAction(QString::fromUtf8(item.text));
        action->setData(item.id);
        // Script alone is checkable; its tick mirrors scriptVisible_.
        if (item.id == kCmdScript)
            action->setCheckable(true);
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
    }
    // Counted from the menu, not from kBuiltInItems, because capture may have been skipped: 8 with
    // video, 6 without. Every action past this count is treated as a module submenu.
    builtInMenuItems_ = popup_->actions().size();
}

// Searches the top-level actions in order, and each submenu's verbs right after its own entry.
// Top-level separators carry no data, so they are skipped explicitly.
QAction* ControlWindow::menuAction(int id) const
{
    if (!popup_)
        return nullptr;
    for (QAction* action : popup_->actions()) {
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
        if (QMenu* sub = action->menu()) {
            for (QAction* inner : sub->actions()) {
                if (inner->data().toInt() == id)
                    return inner;
            }
        }
    }
    return nullptr;
}

// popup() returns at once; the chosen action later arrives through its triggered signal.
void ControlWindow::openPopupMenu(const QPoint& globalPos)
{
    if (popup_)
        popup_->popup(globalPos);
}

// Maps the button's bottom-left corner to screen coordinates. Without the button, it uses the
// window frame's top-right corner.
QPoint ControlWindow::menuButtonCorner() const
{
    // The menu drops down from the ">>" button that opened it, as menus of buttons do.
    if (const QAbstractButton* more = control(panel::ControlId::Menu))
        return more->mapToGlobal(QPoint(0, more->height()));
    return frameGeometry().topRight();
}

// Unknown ids, including ids no built-in item uses, are ignored.
void ControlWindow::onMenuCommand(int id)
{
    switch (id) {
    case kCmdScript: toggleScriptWindow(); break;
    case kCmdConfigure: configure(); break;
    case kCmdCapture: toggleCapture(); break;
    case kCmdAbout: showAbout(); break;
    case kCmdSelectModules: selectModules(); break;
    default: break;
    }
}

// Visibility is tracked in scriptVisible_ rather than asked of the window. scriptWindowClosed must
// clear it when the user closes the window directly, or the next toggle would hide an already
// hidden window.
void ControlWindow::toggleScriptWindow()
{
    if (!scriptWindow_)
        return;
    if (scriptVisible_)
        scriptWindow_->hide();
    else
        scriptWindow_->showAboveOwner();
    scriptVisible_ = !scriptVisible_;
    if (QAction* item = menuAction(kCmdScript))
        item->setChecked(scriptVisible_);
}

void ControlWindow::scriptWindowClosed()
{
    scriptVisible_ = false;
    if (QAction* item = menuAction(kCmdScript))
        item->setChecked(false);
}

// The preview is only stopped and brought back when the panel says video is on. If StartPreview
// fails afterwards, the panel is told, so its button shows off. The message appears when
// RunConfigure returns false, for an error or for no pages, and the release provides text.
void ControlWindow::configure()
{
    if (!session_.kernel)
        return;
    ConfigureHooks hooks;
    hooks.beforeFrame = [this] {
        if (panel_.VideoOn() && videoWindow_) {
            if (session_.video)
                session_.video->StopPreview();
            videoWindow_->hide();
        }
    };
    hooks.showFrame = [this](ULONG objectCount, IUnknown** objects, ULONG pageCount, const CLSID* pages) {
        zoraz::ShowPropertyFrame(this, u"Configure", objectCount, objects, pageCount, pages);
    };
    hooks.afterFrame = [this] {
        if (!panel_.VideoOn() || !videoWindow_)
            return;
        videoWindow_->show();
        if (!session_.video || session_.video->StartPreview() != S_OK) {
            // The picture could not come back: leave the video off and say so on the button,
            // so the next click turns it on again.
            run(panel_.PreviewFailed());
            return;
        }
        videoWindow_->raise();  // the video module lowers its owner when it attaches the picture
    };
    if (!RunConfigure(session_.kernel.Get(), hooks) && BuiltRelease().nothingToConfigure != nullptr)
        tell(BuiltRelease().nothingToConfigure);
}

// captureRunning_ alone chooses between start and stop, and the menu text follows it. A start
// without a capture file asks for one first. Video is turned on before capture starts. Any
// negative result from StartCapture leaves everything as it was, apart from a video just turned
// on.
void ControlWindow::toggleCapture()
{
    if (!session_.video)
        return;
    if (!captureRunning_) {
        // Nowhere to save yet: ask first; a cancelled question starts nothing.
        if (!haveCaptureFile() && !askCaptureFile())
            return;
        if (!panel_.VideoOn())
            turnVideoOn();
        if (session_.video->StartCapture() < 0) {
            tell("Cannot start capture. Make sure you have the correct settings.");
            return;
        }
        if (QAction* item = menuAction(kCmdCapture))
            item->setText("Stop Capture");
        captureRunning_ = true;
        if (videoWindow_)
            videoWindow_->recordingStarted();
    } else {
        // Stopping passes whether the Video On button is checked.
        const HRESULT stopped =
            session_.video->StopCapture(panel_.Button(panel::ControlId::VideoOn).checked ? TRUE : FALSE);
        if (QAction* item = menuAction(kCmdCapture))
            item->setText("Start Capture");
        captureRunning_ = false;
        // The file name is read after the stop. The video window gets it only when the stop
        // succeeded, and an empty name otherwise.
        const QString file = QString::fromUtf8(captureFile().c_str());
        if (videoWindow_)
            videoWindow_->recordingStopped(SUCCEEDED(stopped) ? file : QString());
        // A recording that did not reach its file must not pass for a saved one.
        if (FAILED(stopped))
            tell("The recording could not be saved to " + captureFile() + ".");
    }
}

// Reads into a zeroed fixed buffer and forces the last byte to a terminator, so the string stays
// bounded even if the module filled every byte. Gives an empty string without a video module or on
// failure.
std::string ControlWindow::captureFile() const
{
    char path[kCapturePathBytes] = {};
    if (!session_.video || FAILED(session_.video->GetCaptureFile(path)))
        return {};
    path[sizeof(path) - 1] = '\0';
    return path;
}

bool ControlWindow::haveCaptureFile() const { return !captureFile().empty(); }

// Cancelling, an over-long path, or a failed SetCaptureFile all return false, and toggleCapture
// then starts nothing. A UTF-8 path of exactly kCapturePathBytes bytes is refused, because the
// terminator needs one more byte.
bool ControlWindow::askCaptureFile()
{
    const QString chosen = AskCaptureFile(this);
    if (chosen.isEmpty())
        return false;
    const QByteArray path = chosen.toUtf8();
    // The video module keeps a path of limited length; a longer one would be cut short.
    if (path.size() >= kCapturePathBytes) {
        tell("The path of the capture file is too long: " + path.toStdString());
        return false;
    }
    return SUCCEEDED(session_.video->SetCaptureFile(path.constData()));
}

void ControlWindow::showAbout()
{
    AboutDialog about(this);
    about.exec();
}

// The dialog lives in its own scope, so it is gone before the menus are rebuilt. The rebuild runs
// even after Cancel or a failed Load. Only OK stores loadedModules_, which that rebuild has just
// refreshed.
void ControlWindow::selectModules()
{
    if (!session_.kernel)
        return;
    bool accepted = false;
    {
        ModuleSelectionDialog dialog(this, session_.kernel.Get());
        if (dialog.Load())
            accepted = dialog.exec() == QDialog::Accepted;
    }
    rebuildModuleMenus();
    // The choice made with OK is the one the next start loads again.
    if (accepted)
        RememberModules(loadedModules_);
}

// Removes every action past the built-in count, working from the end, along with its submenu, and
// then rebuilds loadedModules_ and one submenu per module that has verbs. If the kernel cannot
// enumerate, everything is left as it was.
void ControlWindow::rebuildModuleMenus()
{
    ComPtr<IEnumModules> modules;
    if (FAILED(session_.kernel->EnumModules(modules.Put())) || !modules)
        return;

    const QList<QAction*> items = popup_->actions();
    for (qsizetype i = items.size() - 1; i >= builtInMenuItems_; --i) {
        QAction* item = items[i];
        popup_->removeAction(item);
        if (QMenu* sub = item->menu())
            sub->deleteLater();
        item->deleteLater();
    }
    loadedModules_.clear();

    ModuleRecord record{};
    ULONG fetched = 0;
    // Takes modules one at a time. The record's reference is adopted, so it is released when
    // module goes out of scope.
    while (modules->Next(1, &record, &fetched) == S_OK && fetched == 1) {
        ComPtr<IModule> module = ComPtr<IModule>::Adopt(record.module);
        if (!module)
            continue;
        CLSID clsid{};
        if (SUCCEEDED(module->GetClassID(&clsid)))
            loadedModules_.push_back(clsid);

        ComPtr<IModuleCommands> commands;
        if (FAILED(module.As(&commands)) || !commands)
            continue;
        char** names = nullptr;
        LONG count = 0;
        // On failure or with no verbs, whatever array came back is still freed, name by name up to
        // count.
        if (FAILED(commands->GetCommands(&names, &count)) || names == nullptr || count <= 0) {
            if (names != nullptr) {
                for (LONG i = 0; i < count; ++i)
                    CoTaskMemFree(names[i]);
                CoTaskMemFree(names);
            }
            continue;
        }
        // The record's name is terminated before it becomes the submenu's title.
        record.name[sizeof(record.name) - 1] = '\0';
        auto* sub = new QMenu(QString::fromUtf8(record.name), popup_.get());
        for (LONG i = 0; i < count; ++i) {
            const char* name = names[i] != nullptr ? names[i] : "";
            // Ids are 16-bit and never reused; past the last one no more verbs are offered.
            if (nextModuleCommandId_ <= 0xFFFF) {
                const int id = nextModuleCommandId_++;
                QAction* action = sub->addAction(QString::fromUtf8(name));
                action->setData(id);
                connect(action, &QAction::triggered, this, [this, id] { onCommand(id); });
                // The entry keeps the name by value, since c_str() is used later, so names[i] can
                // be freed right below.
                moduleCommands_[static_cast<uint16_t>(id)] = ModuleCommandEntry{name, commands};
            }
            CoTaskMemFree(names[i]);
        }
        CoTaskMemFree(names);
        popup_->addMenu(sub);
    }
}

// Ids above 0xFFFF cannot have been handed out and are dropped. A found verb is invoked by its
// name on the module's command interface.
void ControlWindow::runModuleCommand(int id)
{
    if (id > 0xFFFF)
        return;
    const auto it = moduleCommands_.find(static_cast<uint16_t>(id));
    if (it != moduleCommands_.end() && it->second.commands)
        it->second.commands->InvokeCommand(it->second.name.c_str());
}

}  // namespace zoraz::app
