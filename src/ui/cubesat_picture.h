#pragma once

#include <QWidget>

namespace skarvel {

// A small CubeSat with unfolded solar panels flying over an orbit arc and the Earth's limb.
class CubeSatPicture : public QWidget {
    Q_OBJECT
public:
    explicit CubeSatPicture(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace skarvel
