// What the frame hands to each screen.
export type ProjectChange = (id: string) => void;

export interface HomeScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
  onOpenInbox: (id: string) => void;
  onOpenResearch: (id: string) => void;
}

export interface DocumentsScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
  onOpenResearch: (id: string) => void;
  onOpenApprove: (id: string) => void;
  onStatusDirty: () => void;
  active: boolean;
}

export interface ApproveScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
  onOpenResearch: (id: string) => void;
  onOpenTree: (id: string) => void;
  onStatusDirty: () => void;
}

export interface TreeScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
}

export interface FindScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
  onOpenInbox: (id: string) => void;
  onOpenApprove: (id: string) => void;
  researchFocus: number;
  onStatusDirty: () => void;
}

export interface ShareScreenProps {
  projectId: string;
  onProjectChange: ProjectChange;
}

export interface SecretsScreenProps {
  initialProjectId?: string;
}
