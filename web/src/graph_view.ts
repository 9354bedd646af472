// The graphs pane: which graph and the graph window's choices (legend, soil
// layer, wall, markers, font size, line width, title, legend texts, active
// and shown curves), the graph itself laid out by the engine and drawn as
// SVG. Left drag zooms to a band, the right button zooms out about the
// point, the wheel zooms in and out, a double click shows everything again.
import type { Engine } from './engine';
import {
  fontChoices, markerChoices, rangesOf, sceneSvg, toScene, widthChoices, type GraphScene,
} from './graph_svg';
import './graph_view.css';

export interface GraphChoices {
  showLegend: boolean;
  showLayers: boolean;
  showWall: boolean;
  markers: number;
  sizeFont: number;
  widthLine: number;
  title: string;
  titleOnTop: boolean;
  active?: number[];
  hidden: number[];
  names?: string[];
}

interface ListEntry { kind: number; caption: string; enabled: boolean }

export function defaultChoices(): GraphChoices {
  return { showLegend: true, showLayers: false, showWall: false, markers: 1, sizeFont: 10, widthLine: 1,
    title: '', titleOnTop: false, hidden: [] };
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, props: Partial<HTMLElementTagNameMap[K]> = {},
  ...children: (Node | string)[]): HTMLElementTagNameMap[K] {
  const e = Object.assign(document.createElement(tag), props);
  e.append(...children);
  return e;
}

function choiceSelect(id: string, choices: [string, number][], value: number, onChange: (v: number) => void): HTMLSelectElement {
  const s = element('select', { id });
  for (const [label, v] of choices) s.add(new Option(label, String(v), false, v === value));
  s.onchange = () => onChange(Number(s.value));
  return s;
}

function check(id: string, label: string, on: boolean, onChange: (v: boolean) => void): HTMLLabelElement {
  const box = element('input', { type: 'checkbox', id, checked: on });
  box.onchange = () => onChange(box.checked);
  return element('label', {}, box, ' ' + label);
}

export class GraphView {
  private list: ListEntry[] = [];
  private kind = 1;
  private choices = new Map<number, GraphChoices>();
  private scene?: GraphScene;
  private ranges: number[] = [];
  private drawn = 0;
  private rendered = 0;
  private curvesOpen = false;

  constructor(private box: HTMLElement, private engine: Engine, private plot: string) {}

  // The graphs of a new run: the choices stay, the zoom starts again.
  async show(plot?: string): Promise<void> {
    if (plot !== undefined && plot !== this.plot) {
      this.plot = plot;
      this.ranges = [];
    }
    try {
      this.list = await this.engine.call<ListEntry[]>('graphList', this.plot);
    } catch (e) {
      this.list = { error: `The graphs cannot be drawn: ${(e as Error).message}` } as unknown as ListEntry[];
    }
    if (!Array.isArray(this.list)) {
      this.box.replaceChildren(element('p', { className: 'warning', textContent: (this.list as { error: string }).error }));
      return;
    }
    if (!this.list.find((g) => g.kind === this.kind)?.enabled) {
      this.kind = this.list.find((g) => g.enabled)?.kind ?? 1;
    }
    await this.draw();
  }

  private current(): GraphChoices {
    let c = this.choices.get(this.kind);
    if (!c) this.choices.set(this.kind, (c = defaultChoices()));
    return c;
  }

  private async draw(change: { zoom?: number[]; band?: number[] } = {}): Promise<void> {
    const ticket = ++this.drawn;
    const area = this.box.querySelector<HTMLElement>('.graph-area');
    const width = Math.max(480, Math.floor((area ?? this.box).clientWidth || 1000));
    const height = Math.max(360, Math.min(Math.floor(window.innerHeight - 190), Math.round(width * 0.62)));
    let scene: GraphScene;
    try {
      scene = await this.engine.call<GraphScene>('graphScene', this.plot, {
        ...this.current(), kind: this.kind, width, height, ranges: this.ranges, ...change,
      });
    } catch (e) {
      scene = { error: `The graph cannot be drawn: ${(e as Error).message}` } as GraphScene;
    }
    if (ticket !== this.drawn) return;
    if (scene.error) {
      this.box.replaceChildren(element('p', { className: 'warning', textContent: scene.error }));
      return;
    }
    this.scene = scene;
    this.ranges = rangesOf(scene);
    this.render();
  }

  private redraw(update: Partial<GraphChoices>): void {
    Object.assign(this.current(), update);
    void this.draw();
  }

  private controls(s: GraphScene): HTMLElement {
    const c = this.current();
    const kind = element('select', { id: 'graphKind' });
    for (const g of this.list) {
      const o = new Option(g.caption, String(g.kind), false, g.kind === this.kind);
      o.disabled = !g.enabled;
      kind.add(o);
    }
    kind.onchange = () => {
      this.kind = Number(kind.value);
      this.ranges = [];
      void this.draw();
    };
    const bar = element('div', { className: 'graph-bar no-print' },
      element('label', {}, 'Graph ', kind),
      check('graphLegend', 'Show Legend', c.showLegend, (v) => this.redraw({ showLegend: v })));
    if (s.hasLayers) bar.append(check('graphLayers', 'Show Soil Layer', c.showLayers, (v) => this.redraw({ showLayers: v })));
    if (s.hasWall) {
      const wall = check('graphWall', 'Show Wall Geometry', c.showWall, (v) => this.redraw({ showWall: v }));
      (wall.firstChild as HTMLInputElement).disabled = !c.showLayers;
      bar.append(wall);
    }
    bar.append(
      element('label', {}, 'Show Markers ', choiceSelect('graphMarkers', markerChoices, c.markers, (v) => this.redraw({ markers: v }))),
      element('label', {}, 'Font Size ', choiceSelect('graphFont', fontChoices, c.sizeFont, (v) => this.redraw({ sizeFont: v }))),
      element('label', {}, 'Line Width ', choiceSelect('graphWidth', widthChoices, c.widthLine, (v) => this.redraw({ widthLine: v }))),
    );
    const title = element('input', { id: 'graphTitle', value: c.title, size: 24 });
    title.onchange = () => this.redraw({ title: title.value });
    const where = element('select', { id: 'graphTitleWhere' });
    where.add(new Option('Bottom', 'bottom', false, !c.titleOnTop));
    where.add(new Option('Top', 'top', false, c.titleOnTop));
    where.onchange = () => this.redraw({ titleOnTop: where.value === 'top' });
    bar.append(element('label', {}, 'Graph Title ', title), element('label', {}, 'Caption Location ', where));
    return bar;
  }

  // "Active Curves", "Edit Legend" and the shown curves, one row a curve.
  private curveTable(s: GraphScene): HTMLElement {
    const c = this.current();
    const table = element('table', { className: 'graph-curves' });
    table.append(element('tr', {}, element('th', { textContent: 'Curve' }), element('th', { textContent: 'Active :' }),
      element('th', { textContent: 'Shown' })));
    s.curves.forEach((curve, k) => {
      const name = element('input', { value: curve.name, size: 22 });
      name.dataset.curve = String(k);
      // In the curve's colour, as the legend dialog shows it.
      if (curve.colour) name.style.color = curve.colour;
      name.onchange = () => {
        if (!name.value) {
          window.alert('The line must have a name!');
          name.value = curve.name;
          return;
        }
        const names = s.curves.map((x) => x.name);
        names[k] = name.value;
        this.redraw({ names });
      };
      const active = element('input', { type: 'checkbox', checked: curve.active });
      active.onchange = () => {
        const now = s.curves.map((x, i) => (i === k ? active.checked : x.active));
        this.redraw({ active: now.flatMap((on, i) => (on ? [i] : [])) });
      };
      const shown = element('input', { type: 'checkbox', checked: curve.visible, disabled: !curve.active });
      shown.onchange = () => {
        const hidden = c.hidden.filter((h) => h !== k);
        if (!shown.checked) hidden.push(k);
        this.redraw({ hidden });
      };
      table.append(element('tr', {}, element('td', {}, name), element('td', {}, active), element('td', {}, shown)));
    });
    const all = (on: boolean) => () => this.redraw({ active: on ? s.curves.map((_, i) => i) : [] });
    const details = element('details', { className: 'no-print', open: this.curvesOpen },
      element('summary', { textContent: 'Curves' }), table,
      element('button', { textContent: 'Activate All', onclick: all(true) }),
      element('button', { textContent: 'Deactivate All', onclick: all(false) }));
    details.ontoggle = () => (this.curvesOpen = details.open);
    return details;
  }

  private render(): void {
    const s = this.scene!;
    const area = element('div', { className: 'graph-area' });
    area.innerHTML = sceneSvg(s, `g${this.kind}`);
    const svg = area.firstElementChild as SVGSVGElement;
    const at = (e: MouseEvent) => toScene(e.clientX, e.clientY, svg.getBoundingClientRect(), s);
    let anchor: [number, number] | undefined;
    svg.addEventListener('wheel', (e) => {
      e.preventDefault();
      const [x, y] = at(e);
      void this.draw({ zoom: [x, y, e.deltaY < 0 ? 1 : -1] });
    }, { passive: false });
    svg.addEventListener('contextmenu', (e) => {
      e.preventDefault();
      const [x, y] = at(e);
      void this.draw({ zoom: [x, y, -1] });
    });
    svg.addEventListener('mousedown', (e) => {
      if (e.button === 0) anchor = at(e);
    });
    svg.addEventListener('mouseup', (e) => {
      if (e.button !== 0 || !anchor) return;
      const corner = at(e);
      const band = [...anchor, ...corner];
      anchor = undefined;
      if (Math.abs(band[0] - band[2]) > 3 && Math.abs(band[1] - band[3]) > 3) void this.draw({ band });
    });
    svg.addEventListener('dblclick', () => {
      this.ranges = [];
      void this.draw();
    });
    this.box.replaceChildren(this.controls(s), area, this.curveTable(s));
    // How many graphs have been drawn: the page's tests wait for the next.
    this.box.dataset.drawn = String(++this.rendered);
  }
}
