import glob
import os
import pathlib

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = sorted(glob.glob(str(ROOT / "examples" / "*.ks5d")))
FRONTEND_DATA = ROOT / "tests" / "frontend" / "data"


@pytest.fixture(scope="session")
def cluster_client():
    # Two worker processes on loopback, as small as a cluster gets.
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1,
                                  processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        yield client


def example(name):
    return str(ROOT / "examples" / name)


def sand_over_clay(friction_angle=32.0, cohesion=1000.0):
    """The cantilever in sand founded on stiff clay, as the Monte Carlo
    example builds it; a friction angle of 32 deg over 1000 lb/ft^2 clay
    does not close within the iteration limit."""
    import kestra
    wall = kestra.Project(example("cantilever-sand.ks5d"))
    wall.set_rows("soil_layers", 2)
    wall.set_cell("soil_layers", 0, "bottom_depth", 15.0)
    wall.set_cell("soil_layers", 1, "soil_type", 3)
    wall.set_cell("soil_layers", 1, "bottom_depth", 40.0)
    for name, value in {"unit_weight": 120.0, "cohesion": cohesion, "e50": 0.005,
                        "k_py": 500.0, "earth_pressure_coefficient": 0.0}.items():
        wall.set_soil_parameter(2, name, value)
    wall.set_soil_parameter(1, "friction_angle", friction_angle)
    return wall
