// A drag source for the real drop test: drag_source FILE... shows a small
// window at a fixed place; a press of the mouse on it starts a drag of the
// files' URLs, offered as copy or move. It says "ready" once it shows and
// "dragging" when the drag starts. It runs until it is ended: the target
// fetches the dropped data from it after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>

class DragSource final : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {}

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* offered = new QMimeData;
        offered->setUrls(urls_);
        drag->setMimeData(offered);
        std::puts("dragging");
        std::fflush(stdout);
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    }

    void showEvent(QShowEvent*) override
    {
        std::puts("ready");
        std::fflush(stdout);
    }

private:
    QList<QUrl> urls_;
};

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (const QString& path : QApplication::arguments().mid(1))
        urls.append(QUrl::fromLocalFile(path));
    DragSource source(urls);
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(1050, 50, 200, 200);
    source.show();
    return QApplication::exec();
}
