// A laid-out result graph (the engine's graphScene) as SVG markup. Every
// place and text comes from the layout; this only chooses SVG elements.

export interface SceneText { text: string; x: number; y: number }
export interface SceneAxis { ticks: number[]; grid: number[]; labels: { at: number; text: string }[] }
export interface SceneCurve { curve: number; colour: string; width: number; runs: number[][]; markers: number[][] }
export interface ScenePanel {
  rect: [number, number, number, number];
  range: [number, number, number, number];
  full: [number, number, number, number];
  xTitle: SceneText;
  yTitle: SceneText;
  x?: SceneAxis;
  y?: SceneAxis;
  tickLength?: number;
  xLabelY?: number;
  yLabelX?: number;
  curves: SceneCurve[];
}
export interface SceneLegend {
  box: [number, number, number, number];
  font: number;
  entries: { curve: number; colour: string; marker: number[]; text: SceneText }[];
}
export interface SceneStrip {
  rect: [number, number, number, number];
  regions: { rect: [number, number, number, number]; code: number; wall: boolean; name: string }[];
}
export interface GraphScene {
  error?: string;
  caption: string;
  width: number;
  height: number;
  font: number;
  xOnTop: boolean;
  plot: [number, number, number, number];
  title: SceneText | null;
  panels: ScenePanel[];
  legend: SceneLegend | null;
  strip: SceneStrip | null;
  hasLayers: boolean;
  hasWall: boolean;
  curves: { name: string; active: boolean; visible: boolean; colour: string | null }[];
}

export function escapeXml(s: string): string {
  return s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

export function pointList(flat: number[]): string {
  const out: string[] = [];
  for (let i = 0; i + 1 < flat.length; i += 2) out.push(`${flat[i]},${flat[i + 1]}`);
  return out.join(' ');
}

// Half a pixel in, so that one-pixel lines fall on whole device pixels.
function rectAttrs([l, t, r, b]: number[]): string {
  return `x="${l + 0.5}" y="${t + 0.5}" width="${r - l}" height="${b - t}"`;
}

function text(t: SceneText, cls: string, extra = ''): string {
  return `<text class="${cls}" x="${t.x}" y="${t.y}" ${extra}>${escapeXml(t.text)}</text>`;
}

function rotated(t: SceneText, cls: string): string {
  return `<text class="${cls}" transform="translate(${t.x} ${t.y}) rotate(-90)">${escapeXml(t.text)}</text>`;
}

// Soil pattern of a layer-strip code: clay hatched, sand dotted, silt
// dashed, rock cross-hatched.
const patterns: Record<number, string> = {
  1: '<path d="M0 8L8 0" stroke="#7a5230"/>',
  7: '<circle cx="2" cy="2" r="0.9" fill="#a0781e"/><circle cx="6" cy="6" r="0.9" fill="#a0781e"/>',
  8: '<path d="M0 2H4M4 6H8" stroke="#6d6d3a"/>',
  9: '<path d="M0 0L8 8M0 8L8 0" stroke="#444"/>',
  10: '<path d="M0 8L8 0" stroke="#777"/><path d="M0 4H8" stroke="#777"/>',
};

export function sceneSvg(s: GraphScene, id = 'g'): string {
  const parts: string[] = [];
  parts.push(
    `<svg xmlns="http://www.w3.org/2000/svg" class="kgraph" viewBox="0 0 ${s.width} ${s.height}" ` +
      `width="${s.width}" height="${s.height}" role="img" aria-label="${escapeXml(s.caption)}" ` +
      `style="--font:${s.font}px">`,
  );
  parts.push('<defs>');
  s.panels.forEach((p, i) => {
    const [l, t, r, b] = p.rect;
    parts.push(`<clipPath id="${id}-clip${i}"><rect x="${l}" y="${t}" width="${r - l + 1}" height="${b - t + 1}"/></clipPath>`);
  });
  if (s.strip) {
    const [l, t, r, b] = s.strip.rect;
    parts.push(`<clipPath id="${id}-strip"><rect x="${l}" y="${t}" width="${r - l + 1}" height="${b - t + 1}"/></clipPath>`);
    for (const [code, body] of Object.entries(patterns)) {
      parts.push(`<pattern id="${id}-soil${code}" width="8" height="8" patternUnits="userSpaceOnUse">${body}</pattern>`);
    }
  }
  parts.push('</defs>');
  parts.push(`<rect class="page" x="0" y="0" width="${s.width}" height="${s.height}"/>`);
  if (s.title) parts.push(text(s.title, 'graph-title'));
  s.panels.forEach((p, i) => {
    const [l, t, r, b] = p.rect;
    parts.push(`<g class="panel" data-panel="${i}">`);
    parts.push(text(p.xTitle, 'axis-title'));
    parts.push(rotated(p.yTitle, 'axis-title'));
    if (p.x && p.y) {
      const len = p.tickLength ?? 6;
      const grid = [
        ...p.x.grid.map((x) => `M${x + 0.5} ${t}V${b}`),
        ...p.y.grid.map((y) => `M${l} ${y + 0.5}H${r}`),
      ].join('');
      parts.push(`<path class="grid" d="${grid}"/>`);
      const xEdge = s.xOnTop ? t : b;
      const xDir = s.xOnTop ? len : -len;
      const ticks = [
        ...p.x.ticks.map((x) => `M${x + 0.5} ${xEdge}v${xDir}`),
        ...p.y.ticks.map((y) => `M${l} ${y + 0.5}h${len}`),
      ].join('');
      parts.push(`<path class="tick" d="${ticks}"/>`);
      for (const lab of p.x.labels) parts.push(text({ text: lab.text, x: lab.at, y: p.xLabelY ?? 0 }, 'tick-label'));
      for (const lab of p.y.labels) parts.push(rotated({ text: lab.text, x: p.yLabelX ?? 0, y: lab.at }, 'tick-label'));
    }
    parts.push(`<g clip-path="url(#${id}-clip${i})">`);
    for (const c of p.curves) {
      const style = `stroke="${c.colour}" stroke-width="${c.width}"`;
      for (const run of c.runs) {
        if (run.length >= 4) parts.push(`<polyline class="curve" data-curve="${c.curve}" ${style} points="${pointList(run)}"/>`);
        else if (run.length === 2) parts.push(`<circle class="curve" data-curve="${c.curve}" fill="${c.colour}" cx="${run[0]}" cy="${run[1]}" r="${c.width}"/>`);
      }
      for (const m of c.markers) parts.push(`<polygon class="marker" stroke="${c.colour}" points="${pointList(m)}"/>`);
    }
    parts.push('</g>');
    parts.push(`<rect class="frame" ${rectAttrs(p.rect)}/>`);
    parts.push('</g>');
  });
  if (s.strip) {
    parts.push(`<g class="strip" clip-path="url(#${id}-strip)">`);
    for (const reg of s.strip.regions) {
      const fill = reg.wall ? '#808080' : patterns[reg.code] ? `url(#${id}-soil${reg.code})` : 'none';
      parts.push(`<rect class="layer" fill="${fill}" ${rectAttrs(reg.rect)}/>`);
      if (reg.name) {
        const [l, t, r, b] = reg.rect;
        parts.push(text({ text: reg.name, x: (l + r) / 2, y: (t + b) / 2 }, 'layer-name'));
      }
    }
    parts.push('</g>');
  }
  if (s.legend) {
    const lg = s.legend;
    parts.push(`<g class="legend" style="font-size:${lg.font}px">`);
    parts.push(`<rect class="legend-box" ${rectAttrs(lg.box)}/>`);
    for (const e of lg.entries) {
      parts.push(`<polygon class="marker" stroke="${e.colour}" points="${pointList(e.marker)}"/>`);
      parts.push(text(e.text, 'legend-text', `fill="${e.colour}"`));
    }
    parts.push('</g>');
  }
  parts.push('</svg>');
  return parts.join('');
}

// The choices of the graph window's "Plot" menu, by their texts.
export const markerChoices: [string, number][] = [
  ['Never', 0], ['Every Increment', 1], ['Every 2 Increments', 2], ['Every 3 Incrments', 3],
  ['Every 5 Increments', 5], ['Every 10 Incements', 10],
];
export const fontChoices: [string, number][] = [
  ['Default', 10], ['1.5 * Default', 15], ['2 * Default', 20], ['2.5 * Default', 25], ['3 * Default', 30],
  ['4 * Default', 40],
];
export const widthChoices: [string, number][] = [
  ['Default', 1], ['2 * Default', 2], ['4 * Default', 4], ['6 * Default', 6], ['10 * Default', 10],
];

// A point of the page in the graph's own pixels (the SVG may be scaled).
export function toScene(clientX: number, clientY: number, box: { left: number; top: number; width: number; height: number },
  s: { width: number; height: number }): [number, number] {
  const sx = box.width ? s.width / box.width : 1;
  const sy = box.height ? s.height / box.height : 1;
  return [Math.round((clientX - box.left) * sx), Math.round((clientY - box.top) * sy)];
}

// The ranges of every panel as the next layout call takes them.
export function rangesOf(s: GraphScene): number[] {
  const out: number[] = [];
  for (let i = 0; i < 3; ++i) out.push(...(s.panels[i] ?? s.panels[0]).range);
  return out;
}
