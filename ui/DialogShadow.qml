import QtQuick

// A soft drop shadow for a rounded panel, built from stacked translucent
// rounded rectangles (the software renderer draws no blur). Place it where
// the shadow's rectangle lies (the panel's rectangle moved by the offset);
// the layers fade out over `blur` pixels on either side of its edge.
Item {
    id: root

    property real radius: 9
    property real blur: 30
    // Opacity of the shadow well inside its edge.
    property real strength: 0xaa / 255
    // How far inside the edge the layers start; the panel hides the rest.
    property real hiddenInside: 10
    property int layers: 20

    // Opacity of the finished shadow at a distance outside its edge (a blurred
    // box edge: half the strength at the edge itself).
    function coverage(distance) {
        const sigma = root.blur / 2
        return root.strength * 0.5 * erfc(distance / (sigma * Math.SQRT2))
    }

    function erfc(x) {
        // Abramowitz and Stegun 7.1.26, good to 1.5e-7.
        const t = 1 / (1 + 0.3275911 * Math.abs(x))
        const poly = t * (0.254829592 + t * (-0.284496736 + t * (1.421413741 + t * (-1.453152027 + t * 1.061405429))))
        const erf = 1 - poly * Math.exp(-x * x)
        return x >= 0 ? 1 - erf : 1 + erf
    }

    // Each layer's outset and opacity, so that the bands between consecutive
    // outsets composite to the blurred coverage at their middles.
    readonly property var layerList: {
        const list = []
        const step = (root.hiddenInside + root.blur) / root.layers
        let outer = 0  // composite opacity of the layers outside the current one
        for (let k = root.layers - 1; k >= 0; --k) {
            const inner = -root.hiddenInside + k * step
            const wanted = coverage(inner + step / 2)
            const alpha = outer >= 1 ? 0 : Math.max(0, 1 - (1 - wanted) / (1 - outer))
            list.unshift({ outset: inner + step, alpha: alpha })
            outer = wanted
        }
        return list
    }

    Repeater {
        model: root.layerList
        delegate: Rectangle {
            required property var modelData
            x: -modelData.outset
            y: -modelData.outset
            width: root.width + 2 * modelData.outset
            height: root.height + 2 * modelData.outset
            radius: Math.max(0, root.radius + modelData.outset)
            color: Qt.rgba(0, 0, 0, modelData.alpha)
        }
    }
}
