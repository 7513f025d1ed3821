#include "platform/forms/Help.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/forms/Application.h"

namespace Help {
namespace {

QString MissingPage(const QUrl& Name)
{
    QString base = QFileInfo(Name.toLocalFile()).completeBaseName();
    bool isNumber = false;
    int context = base.toInt(&isNumber);
    QString what = isNumber ? QStringLiteral("Раздел справки с номером %1 не найден.").arg(context)
                            : QStringLiteral("Страница справки не найдена.");
    return QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><h3>Справка</h3><p>%1</p>"
                          "<p>Файлы справки устанавливаются вместе с программой в папку help.</p></body></html>")
        .arg(what.toHtmlEscaped());
}

class THelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int Type, const QUrl& Name) override
    {
        if (Type == QTextDocument::HtmlResource && Name.isLocalFile() && !QFileInfo(Name.toLocalFile()).isFile())
            return MissingPage(Name);
        return QTextBrowser::loadResource(Type, Name);
    }
};

class THelpViewer : public QWidget {
public:
    THelpViewer() : QWidget(nullptr, Qt::Window)
    {
        setWindowTitle(QStringLiteral("Справка"));
        resize(560, 420);
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        auto* contents = new QPushButton(QStringLiteral("Оглавление"), this);
        auto* back = new QPushButton(QStringLiteral("Назад"), this);
        auto* forward = new QPushButton(QStringLiteral("Вперёд"), this);
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        Browser = new THelpBrowser(this);
        Browser->setOpenExternalLinks(false);
        layout->addWidget(Browser, 1);
        connect(contents, &QPushButton::clicked, this, [] { Forms::Guard([] { Help::Contents(); }); });
        connect(back, &QPushButton::clicked, Browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
        connect(Browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(Browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        back->setEnabled(false);
        forward->setEnabled(false);
    }
    THelpBrowser* Browser = nullptr;
};

QPointer<THelpViewer> viewer;
std::string folderOverride;

std::string BaseName(const std::string& HelpFile)
{
    std::size_t slash = HelpFile.find_last_of("\\/");
    std::string name = slash == std::string::npos ? HelpFile : HelpFile.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

bool ShowPage(const QString& File)
{
    // A modal dialog blocks every other window but its own children: the viewer goes with the
    // window the user is in, so that F1 from a dialog gives a usable help window.
    QWidget* owner = QApplication::activeModalWidget();
    if (viewer && viewer->parentWidget() != owner) {
        QRect geometry = viewer->geometry();
        viewer->setParent(owner, Qt::Window);
        viewer->setGeometry(geometry);
    }
    if (!viewer) {
        viewer = new THelpViewer;
        if (owner)
            viewer->setParent(owner, Qt::Window);
    }
    viewer->Browser->setSearchPaths({QString::fromStdString(Folder())});
    viewer->Browser->setSource(QUrl::fromLocalFile(File));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return true;
}

}  // namespace

std::string Folder()
{
    if (!folderOverride.empty())
        return folderOverride;
    QString appDir = QCoreApplication::applicationDirPath();
    QString beside = appDir + QStringLiteral("/help");
    if (QFileInfo(beside).isDir())
        return QDir::cleanPath(beside).toStdString();
    QString name = QString::fromStdString(BaseName(Forms::Application->HelpFile()));
    if (name.isEmpty())
        name = QStringLiteral("zorvat");
    return QDir::cleanPath(appDir + QStringLiteral("/../share/") + name + QStringLiteral("/help")).toStdString();
}

void SetFolder(const std::string& Folder) { folderOverride = Folder; }

bool Context(int Context)
{
    // Context 0 names no topic (a trouble code the table does not hold asks for it).
    if (Context == 0)
        return Contents();
    return ShowPage(QString::fromStdString(Folder()) + QStringLiteral("/%1.html").arg(Context));
}

bool Contents() { return ShowPage(QString::fromStdString(Folder()) + QStringLiteral("/index.html")); }

void Quit()
{
    if (viewer)
        viewer->hide();
}

QWidget* Viewer() { return viewer; }

std::string CurrentPage() { return viewer ? viewer->Browser->source().toLocalFile().toStdString() : std::string(); }

std::string CurrentText() { return viewer ? viewer->Browser->toPlainText().toStdString() : std::string(); }

}  // namespace Help
