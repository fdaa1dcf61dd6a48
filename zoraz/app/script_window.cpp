// The script window.
#include "zoraz/app/script_window.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWindow>

#include "framework/ui/message_box.h"
#include "zoraz/app/app_info.h"
#include "zoraz/app/control_window.h"
#include "zoraz/app/file_error.h"

namespace zoraz::app {
namespace {

// Function-local static, made on first use; while it is empty, chooseFile falls back to the real
// open-file dialog.
ScriptWindow::FileChooser& Chooser()
{
    static ScriptWindow::FileChooser chooser;
    return chooser;
}

// Returns the single existing file the user accepted, or an empty string on cancel, which
// chooseFile takes as "read nothing".
QString ChooseWithDialog(QWidget* parent)
{
    QFileDialog dialog(parent, "Open");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({"Zoraz Script Files (*.rbt)", "All Files (*)"});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

// Script files may come from other systems: show their line ends as line ends.
QString ForDisplay(const std::string& text)
{
    // Example: "a\r\nb\rc" becomes "a\nb\nc"; "\r\n" is replaced first so each pair gives one line
    // end, not two.
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

}  // namespace

void ScriptWindow::SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

// Members are built in declaration order: sound_ before interpreter_, which takes it by reference,
// and interpreter_ and timer_ before runner_, which also gets this window as its ScriptView.
ScriptWindow::ScriptWindow(ControlWindow* owner, RobotSession& session)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      owner_(owner),
      interpreter_(session.device.Get(), session.status, sound_),
      runner_(interpreter_, timer_, *this)
{
    setWindowTitle("Script Control");
    setModal(false);

    command_ = new QLineEdit(this);
    // The object names carry the same numbers button() maps, so a control can be found by name or
    // by id.
    command_->setObjectName("control1003");
    command_->setPlaceholderText("Type a command, for example: move legs north fast");
    exec_ = new QPushButton("Exec Cmd", this);
    exec_->setObjectName("control1013");
    // Exec is the default button, so Enter in the command line runs it; Read and Run are kept from
    // becoming default, so Enter never reads or runs a script.
    exec_->setDefault(true);
    path_ = new QLineEdit(this);
    path_->setObjectName("control1037");
    path_->setReadOnly(true);
    path_->setPlaceholderText("No script file read yet");
    read_ = new QPushButton("Read File", this);
    read_->setObjectName("control1039");
    read_->setAutoDefault(false);
    run_ = new QPushButton("Run Script", this);
    run_->setObjectName("control1038");
    run_->setAutoDefault(false);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName("control1040");
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono("DejaVu Sans Mono");
    mono.setStyleHint(QFont::Monospace);
    text_->setFont(mono);
    command_->setFont(mono);

    connect(exec_, &QPushButton::clicked, this, &ScriptWindow::execCommand);
    connect(read_, &QPushButton::clicked, this, &ScriptWindow::chooseFile);
    connect(run_, &QPushButton::clicked, this, &ScriptWindow::runScript);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Command:", this), 0, 0);
    layout->addWidget(command_, 0, 1);
    layout->addWidget(exec_, 0, 2);
    layout->addWidget(new QLabel("Script file:", this), 1, 0);
    layout->addWidget(path_, 1, 1);
    layout->addWidget(read_, 1, 2);
    // The script text spans columns 0 and 1 of the stretching row; the stretch under Run keeps
    // that button at the top of column 2.
    layout->addWidget(text_, 2, 0, 1, 2);
    auto* side = new QVBoxLayout;
    side->addWidget(run_);
    side->addStretch();
    layout->addLayout(side, 2, 2);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(2, 1);
    resize(560, 380);

    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        // Checked because the window may have no owner; then F1 does nothing.
        if (owner_ != nullptr)
            owner_->showHelp();
    });
}

ScriptWindow::~ScriptWindow()
{
    // Stops any run while the interpreter, timer and this view that the runner uses still exist;
    // members are destroyed only after this body.
    runner_.Halt();
}

void ScriptWindow::showAboveOwner()
{
    // Follows the owner's stay-on-top flag; setWindowFlag on a shown window hides it, so the flag
    // is changed only when it differs, and before show().
    const bool topmost = owner_ != nullptr && owner_->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost)
        setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    show();
    // Set after show(), when the native window handle exists; both handles are checked because
    // either can be null.
    if (owner_ != nullptr && windowHandle() != nullptr && owner_->windowHandle() != nullptr)
        windowHandle()->setTransientParent(owner_->windowHandle());
    raise();
    activateWindow();
}

// Any other id, including 1003 of the command line, gives nullptr.
QPushButton* ScriptWindow::button(int id) const
{
    switch (id) {
    case 1013: return exec_;
    case 1039: return read_;
    case 1038: return run_;
    default: return nullptr;
    }
}

void ScriptWindow::execCommand()
{
    const std::string line = command_->text().toStdString();
    // Only a syntax error is told; any other result passes silently. The line is cleared and
    // focused either way, ready for the next command.
    if (interpreter_.Interpret(line) == script::kScriptSyntaxError)
        ShowError(script::kCommandErrorMessage);
    command_->clear();
    command_->setFocus();
}

void ScriptWindow::chooseFile()
{
    // A chooser set by SetFileChooser wins over the dialog; an empty path, as on cancel, leaves
    // the current script untouched.
    const QString path = Chooser() ? Chooser()(this) : ChooseWithDialog(this);
    if (!path.isEmpty())
        readFile(path);
}

void ScriptWindow::readFile(const QString& path)
{
    // repaint() shows the new path at once, before the read and any error box block.
    path_->setText(path);
    path_->repaint();
    std::string text;
    std::string message;
    // The read is bounded by script::kScriptBufferSize.
    if (!ReadFileHead(path.toStdString(), script::kScriptBufferSize, &text, &message)) {
        // The previous script stays; the field already names the file that failed.
        ShowError(message);
        return;
    }
    // Only a successful read reaches the runner, so it replaces the previous script.
    runner_.SetText(text);
}

void ScriptWindow::runScript() { runner_.Run(); }

void ScriptWindow::ShowCommandLine(const std::string& text)
{
    command_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void ScriptWindow::ShowScriptText(const std::string& text) { text_->setPlainText(ForDisplay(text)); }

void ScriptWindow::ShowError(const std::string& message)
{
    // Reached both from execCommand and, through ScriptView, from the runner.
    zoraz::MessageBox(this, message, kProgramName, zoraz::MB_OK | zoraz::MB_ICONWARNING);
}

void ScriptWindow::reject()
{
    // Escape hides the window like its close button; a running script goes on.
    hide();
    if (owner_ != nullptr)
        owner_->scriptWindowClosed();
}

void ScriptWindow::closeEvent(QCloseEvent* event)
{
    // The close event is ignored so the window is never destroyed; the close button then takes the
    // same path as Escape.
    event->ignore();
    reject();
}

}  // namespace zoraz::app
