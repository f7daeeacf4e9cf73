// Build tool: draws the program's SVG pictures once, at the size the program shows them, into
// plain picture files the program reads without parsing or drawing anything at its start.
//   talvora_render_pictures <size> <output folder> <picture.svg>...
// Each output file <name>.rgba holds size x size pixels, four bytes each in the order red,
// green, blue, alpha, the colours premultiplied by alpha, rows from the top.

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: talvora_render_pictures <size> <output folder> <picture.svg>...\n",
                   stderr);
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    for (int i = 3; i < argc; ++i) {
        const QString source = QFile::decodeName(argv[i]);
        QSvgRenderer renderer(source);
        if (size <= 0 || !renderer.isValid()) {
            std::fprintf(stderr, "talvora_render_pictures: cannot draw %s\n", argv[i]);
            return 1;
        }
        // Drawn as the screen's pixmaps are, so the pixels equal a drawing at run time.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.convertTo(QImage::Format_RGBA8888_Premultiplied);
        QFile out(folder + '/' + QFileInfo(source).completeBaseName() + ".rgba");
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) !=
                image.sizeInBytes()) {
            std::fprintf(stderr, "talvora_render_pictures: cannot write %s\n",
                         qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
