import QtQuick
import QtQuick.Controls
import Kelvo

// The anime pilgrimage page of the current city.
Item {
    id: page
    required property kelvoCity city

    PageHeading {
        x: 28
        y: 24
        width: page.width - 56
        kicker: page.city.name
        title: "圣地巡礼"
        subtitle: "动画取景地、场景截图与自己的步行路线。"
    }
}
