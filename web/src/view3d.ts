// The 3D view: the engine's scene (soil layers, water, wall, loads,
// tiebacks and, after a run, the deformed wall) drawn with three.js. z is
// up, the wall top at z = 0; drag turns the view, the wheel zooms.
import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';

export interface ScenePrimitive {
  lines: boolean;
  colour: [number, number, number, number];
  vertices: Float32Array;
  normals: Float32Array;
}

export interface SceneData {
  error: string;
  deformed: boolean;
  largest: number;
  centre: [number, number, number];
  lists: ScenePrimitive[][];
}

export class View3d {
  private renderer: THREE.WebGLRenderer;
  private scene = new THREE.Scene();
  private camera = new THREE.PerspectiveCamera(35, 1, 0.01, 1e6);
  private controls: OrbitControls;
  private content = new THREE.Group();
  private frame = 0;

  constructor(private box: HTMLElement) {
    this.renderer = new THREE.WebGLRenderer({ antialias: true, preserveDrawingBuffer: true });
    this.renderer.setClearColor(0xffffff);
    box.append(this.renderer.domElement);
    this.camera.up.set(0, 0, 1);
    this.controls = new OrbitControls(this.camera, this.renderer.domElement);
    this.controls.addEventListener('change', () => this.render());
    this.scene.add(new THREE.AmbientLight(0xffffff, 1.6));
    const light = new THREE.DirectionalLight(0xffffff, 1.4);
    light.position.set(-1, -2, 3);
    this.scene.add(light, this.content);
    new ResizeObserver(() => this.resize()).observe(box);
  }

  show(data: SceneData): void {
    this.content.clear();
    for (const list of data.lists) {
      for (const p of list) {
        if (!p.vertices.length) continue;
        const geometry = new THREE.BufferGeometry();
        geometry.setAttribute('position', new THREE.BufferAttribute(p.vertices, 3));
        const [r, g, b, a] = p.colour;
        const colour = new THREE.Color(r, g, b);
        if (p.lines) {
          this.content.add(new THREE.LineSegments(geometry, new THREE.LineBasicMaterial({ color: colour })));
        } else {
          if (p.normals.length === p.vertices.length) {
            geometry.setAttribute('normal', new THREE.BufferAttribute(p.normals, 3));
          } else {
            geometry.computeVertexNormals();
          }
          const material = new THREE.MeshLambertMaterial({
            color: colour, transparent: a < 1, opacity: a, side: THREE.DoubleSide, depthWrite: a >= 1,
          });
          this.content.add(new THREE.Mesh(geometry, material));
        }
      }
    }
    const [x, y, z] = data.centre;
    const d = (data.largest || 10) * 1.4;
    this.controls.target.set(x, y, z);
    this.camera.position.set(x - d * 0.9, y - d * 1.2, z + d * 0.6);
    this.camera.near = d / 1000;
    this.camera.far = d * 100;
    this.camera.updateProjectionMatrix();
    this.controls.update();
    this.resize();
  }

  private resize(): void {
    const w = this.box.clientWidth;
    const h = this.box.clientHeight;
    if (!w || !h) return;
    this.renderer.setSize(w, h);
    this.camera.aspect = w / h;
    this.camera.updateProjectionMatrix();
    this.render();
  }

  private render(): void {
    cancelAnimationFrame(this.frame);
    this.frame = requestAnimationFrame(() => this.renderer.render(this.scene, this.camera));
  }
}
