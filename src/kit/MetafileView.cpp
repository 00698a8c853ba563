/*
 * Keeps an optional metafile and repaints by stretching it over the whole widget; without one,
 * nothing is painted.
 */
#include "MetafileView.h"

#include <QPainter>

MetafileView::MetafileView(QWidget *parent)
    : QWidget(parent)
{
}

void MetafileView::setMetafile(Metafile metafile)
{
    m_metafile = std::move(metafile);
    update();
}

void MetafileView::paintEvent(QPaintEvent *)
{
    if (!m_metafile)
        return;
    QPainter painter(this);
    m_metafile->draw(painter, rect());
}
