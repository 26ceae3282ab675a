import QtQuick

// Lays its content out on the design canvas of the space it fills and scales it to the
// window: the content sees `canvas.w` x `canvas.h` design units. Under 300 units on a side
// it draws nothing.
Item {
    id: host
    default property alias content: frame.data
    readonly property var canvas: design.win(width, height)

    Item {
        id: frame
        objectName: "canvasFrame"
        visible: host.canvas.drawable
        width: host.canvas.w
        height: host.canvas.h
        transformOrigin: Item.TopLeft
        scale: host.canvas.unit
    }
}
