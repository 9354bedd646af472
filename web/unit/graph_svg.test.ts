import { describe, expect, it } from 'vitest';
import { escapeXml, pointList, rangesOf, sceneSvg, toScene, type GraphScene } from '../src/graph_svg';

// A small layout as the engine gives it: one panel, two curves (the second
// broken by a missing point), a legend and a layer strip.
function scene(): GraphScene {
  return {
    caption: 'Deflection vs Depth', width: 400, height: 300, font: 14, xOnTop: true,
    plot: [40, 40, 380, 280], title: { text: 'Wall <A> & "B"', x: 200, y: 290 },
    panels: [{
      rect: [40, 40, 380, 280], range: [-1, 2, 0, 10], full: [-1, 2, 0, 10],
      xTitle: { text: 'Deflection (in)', x: 200, y: 8 }, yTitle: { text: 'Depth (ft)', x: 8, y: 160 },
      x: { ticks: [40, 100], grid: [40], labels: [{ at: 40, text: '-1' }] },
      y: { ticks: [40, 280], grid: [280], labels: [{ at: 280, text: '10' }] },
      tickLength: 6, xLabelY: 30, yLabelX: 30,
      curves: [
        { curve: 0, colour: '#000000', width: 1, runs: [[50, 40, 60, 280]], markers: [[49, 40, 51, 40, 50, 42]] },
        { curve: 2, colour: '#0000ff', width: 2, runs: [[70, 40, 80, 100], [90, 200]], markers: [] },
      ],
    }],
    legend: { box: [300, 200, 370, 250], font: 15, entries: [
      { curve: 0, colour: '#000000', marker: [305, 210, 307, 210], text: { text: 'Stage: 1', x: 312, y: 210 } },
      { curve: 2, colour: '#0000ff', marker: [305, 230, 307, 230], text: { text: 'Stage: 3', x: 312, y: 230 } },
    ] },
    strip: { rect: [390, 40, 400, 280], regions: [
      { rect: [390, 40, 400, 100], code: 7, wall: false, name: ' SAND ' },
      { rect: [394, 40, 396, 200], code: 0, wall: true, name: '' },
    ] },
    hasLayers: true, hasWall: true, curves: [],
  };
}

describe('a laid-out graph as SVG', () => {
  const svg = sceneSvg(scene(), 'k');

  it('draws each run of a curve on its own and a lone point as a dot', () => {
    expect(svg.match(/<polyline class="curve"/g)).toHaveLength(2);
    expect(svg).toContain('points="70,40 80,100"');
    expect(svg).toMatch(/<circle class="curve" data-curve="2" fill="#0000ff" cx="90" cy="200"/);
  });

  it('writes the legend entries in their curves colours and escapes texts', () => {
    expect(svg).toContain('fill="#0000ff">Stage: 3</text>');
    expect(svg).toContain('Wall &#60;A&#62; &#38; &#34;B&#34;');
  });

  it('clips curves to their panel and fills layers with their soil', () => {
    expect(svg).toContain('<g clip-path="url(#k-clip0)">');
    expect(svg).toContain('fill="url(#k-soil7)"');
    expect(svg).toContain('fill="#808080"');
  });

  it('puts the tick marks on the side the x axis is on', () => {
    expect(svg).toContain('M40.5 40v6');
    expect(sceneSvg({ ...scene(), xOnTop: false }, 'k')).toContain('M40.5 280v-6');
  });

  it('leaves out what the layout has none of', () => {
    const bare = sceneSvg({ ...scene(), legend: null, strip: null, title: null }, 'k');
    expect(bare).not.toContain('legend');
    expect(bare).not.toContain('soil7');
    expect(bare).not.toContain('graph-title');
  });
});

describe('the zoom state', () => {
  it('repeats the one panel range for all three', () => {
    expect(rangesOf(scene())).toEqual([-1, 2, 0, 10, -1, 2, 0, 10, -1, 2, 0, 10]);
  });

  it.each([
    // client point, drawn box, graph size -> graph pixels
    [[150, 120], { left: 100, top: 100, width: 400, height: 300 }, { width: 400, height: 300 }, [50, 20]],
    [[300, 250], { left: 100, top: 100, width: 200, height: 150 }, { width: 800, height: 600 }, [800, 600]],
    [[15, 15], { left: 10, top: 10, width: 0, height: 0 }, { width: 800, height: 600 }, [5, 5]],
  ])('maps %j in %j of a %j graph to %j', (client, box, size, expected) => {
    expect(toScene(client[0], client[1], box, size)).toEqual(expected);
  });

  it('writes points pairwise and drops an odd coordinate', () => {
    expect(pointList([1, 2, 3, 4, 5])).toBe('1,2 3,4');
    expect(escapeXml("a'b")).toBe('a&#39;b');
  });
});
