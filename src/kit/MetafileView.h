#pragma once

#include "Metafile.h"

#include <QWidget>

#include <optional>

// Shows a metafile stretched over the whole widget. Nothing else is painted,
// so the parent's background shows round the picture.
class MetafileView : public QWidget
{
    Q_OBJECT
public:
    explicit MetafileView(QWidget *parent = nullptr);

    void setMetafile(Metafile metafile);
    const std::optional<Metafile> &metafile() const { return m_metafile; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Metafile> m_metafile;
};
