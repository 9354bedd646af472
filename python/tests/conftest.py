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
