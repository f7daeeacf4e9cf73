#include "WebViewLibrary.h"

#include "platform/LibraryLoader.h"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <memory>
#include <utility>

QT_BEGIN_NAMESPACE
// Qt's setter of its global shared context, exported by Qt GUI for its own modules.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace WebViewLibrary {

namespace {

// Stands in for the control when its library is missing.
class MissingControl : public QLabel, public TWebBrowser {
public:
    explicit MissingControl(QWidget* owner)
        : QLabel(QStringLiteral("Die Informationsseiten k\u00f6nnen nicht angezeigt werden: im "
                                "Programmordner fehlt \u201e%1\u201c.")
                     .arg(QString::fromStdString(Platform::LibraryLoader::FileName(kName))),
                 owner) {
        setAlignment(Qt::AlignCenter);
        setWordWrap(true);
    }
    QWidget* Widget() override { return this; }
    void Navigate(const std::string&) override {}
};

// The web engine hands its pictures to Qt's windows through Qt's global shared OpenGL context.
// Loaded before the application object, its library makes that context itself while the
// application is built; loaded later it finds none, warns and fails on its first page. So the
// context is made here, as the web engine makes it, before its libraries load.
void ShareOpenGLContext() {
    if (QOpenGLContext::globalShareContext())
        return;
    static QOpenGLContext* context = nullptr;
    context = new QOpenGLContext;
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete std::exchange(context, nullptr);
    });
}

std::unique_ptr<Platform::LibraryLoader>& Library() {
    static std::unique_ptr<Platform::LibraryLoader> library =
        std::make_unique<Platform::LibraryLoader>(Platform::LibraryLoader::BesideModule(
            kName, reinterpret_cast<const void*>(&NewControl)));
    return library;
}

} // namespace

void UseFile(const std::filesystem::path& file) {
    Library() = std::make_unique<Platform::LibraryLoader>(file);
}

TWebBrowser* NewControl(QWidget* owner) {
    Platform::LibraryLoader& library = *Library();
    if (!library.IsLoaded())
        ShareOpenGLContext();
    if (const auto make =
            library.Function<decltype(&TalvoraWebView_NewControl)>("TalvoraWebView_NewControl"))
        return make(owner);
    return new MissingControl(owner);
}

} // namespace WebViewLibrary
